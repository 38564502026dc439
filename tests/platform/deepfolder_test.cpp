// A working folder deeper than PATH_MAX: POSIX file systems have no bound on a folder's depth.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pack.h"
#include "platform/forms.h"
#include "platform/forms/internal.h"
#include "program.h"

using namespace forms;

namespace {

class DeepFolderTest : public fixture::ProgramTest {};

using fixture::readFile;

using fixture::expectPictureRefused;

// Down from the pack, folders of 200 bytes each until the working directory's absolute path is
// longer than PATH_MAX; taken down again after.
class DeepFolder {
public:
    DeepFolder() {
        const std::string name(200, 'd');
        while (forms::workingFolder().size() <= PATH_MAX) {
            if (::mkdir(name.c_str(), 0755) != 0 || ::chdir(name.c_str()) != 0)
                return;
            ++m_depth;
        }
        m_ok = true;
    }
    ~DeepFolder() {
        for (const char* f : {"Images/plate5.bmp"})
            ::unlink(f);
        ::rmdir("Images");
        const std::string name(200, 'd');
        for (; m_depth > 0; --m_depth)
            if (::chdir("..") != 0 || ::rmdir(name.c_str()) != 0)
                std::perror("removing a deep folder");
    }
    bool ok() const { return m_ok; }
    int depth() const { return m_depth; }

private:
    int m_depth = 0;
    bool m_ok = false;
};

std::string percentEncoded(const std::string& path) {
    return QUrl::toPercentEncoding(QString::fromStdString(path), "/!$&'()*+,;=:@").toStdString();
}

TEST_F(DeepFolderTest, AWorkingFolderDeeperThanPathMaxReadsPicturesAndGivesAbsoluteAddresses) {
    const std::string top = QFile::encodeName(QDir(pack->dir()).canonicalPath()).toStdString();
    const QByteArray plate = readFile(pack->file("Images\\plate5.bmp"));
    const DeepFolder deep;
    ASSERT_TRUE(deep.ok()) << "cannot make folders deeper than PATH_MAX";
    std::string where = top;
    for (int i = 0; i < deep.depth(); ++i)
        where += "/" + std::string(200, 'd');
    ASSERT_EQ(forms::workingFolder(), where);
    // A picture there, written by its relative name.
    ASSERT_EQ(::mkdir("Images", 0755), 0);
    const int fd = ::open("Images/plate5.bmp", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, plate.constData(), size_t(plate.size())), plate.size());
    ::close(fd);
    EXPECT_EQ(loadPicture("images\\PLATE5.bmp").pixelWidth(), 107);
    // The address of a document there: absolute, all of it.
    const std::string url = DesktopShell::urlFor("Notes\\Introductory Notes.doc");
    EXPECT_EQ(url, "file://" + percentEncoded(where) + "/Notes/Introductory%20Notes.doc");
    EXPECT_GT(url.size(), std::size_t(PATH_MAX));
    // A missing picture is named by its absolute folder.
    expectPictureRefused("Images\\nothere.jpg", "no such file in " + where + "/Images");
}

} // namespace
