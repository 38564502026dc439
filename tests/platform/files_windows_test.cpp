// The Windows side of files.h: the names Windows gives to devices and pipes are refused before they
// are opened, and what is opened is checked again by its handle.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <io.h>
#include <windows.h>

#include "platform/desktop/files.h"

using namespace forms::files;

namespace {

// The refusals come first, as a table of paths with the exact reason for each, and then near
// misses that must open normally, so a check that refuses too much fails here as well as one that
// refuses too little.
TEST(WindowsFiles, DevicesAndPipesAreRefusedByNameAndAFolderIsAFolder) {
    const QTemporaryDir dir;
    // Qt gives this path with forward slashes, so root + "\\Images" below mixes both separators in
    // one path.
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("Images"));
    // A pipe that exists, so that only the refusal keeps it from being opened.
    const std::wstring pipeName =
        L"\\\\.\\pipe\\posters-files-test-" + std::to_wstring(::GetCurrentProcessId());
    // The handle stays open until the loop is done, because Windows drops a pipe's name once its
    // last handle is closed.
    const HANDLE pipe =
        ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const std::string pipePath = "\\\\.\\pipe\\posters-files-test-" + std::to_string(::GetCurrentProcessId());
    struct Case {
        std::string path;
        const char* why;
    };
    // A device name counts in either case, inside a folder and with an extension: "nul.jpg" under
    // Images is still NUL. The pipe is spelled with backslashes and with forward slashes, and both
    // must give the same reason.
    const Case cases[] = {
        {"NUL", "is a device, not a regular file"},
        {root + "/Images/nul.jpg", "is a device, not a regular file"},
        {"con", "is a device, not a regular file"},
        {"Images\\COM1.bmp", "is a device, not a regular file"},
        {"LPT9", "is a device, not a regular file"},
        {"\\\\.\\PhysicalDrive0", "is a device, not a regular file"},
        {pipePath, "is a named pipe, not a regular file"},
        {"//./pipe/posters-files-test-" + std::to_string(::GetCurrentProcessId()),
         "is a named pipe, not a regular file"},
        {root + "/Images", "is a folder"},
        {root + "\\Images", "is a folder"},
    };
    for (const Case& c : cases) {
        const RegularFile f = RegularFile::open(c.path);
        EXPECT_FALSE(f.ok()) << c.path;
        // A refused path must not pass for an absent one, since missing() is a separate answer
        // from a failed ok().
        EXPECT_FALSE(f.missing()) << c.path;
        EXPECT_EQ(f.why(), c.why) << c.path;
    }
    ::CloseHandle(pipe);
    // Names that only look like devices are files like any other.
    for (const char* name : {"COM10.jpg", "console.gif", "nullity.bmp", "LPT0"}) {
        // COM10 has one digit too many, "console" and "nullity" merely begin with a device name,
        // and LPT0 has a digit outside 1 to 9.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.write("abc");
        // Closing flushes the three bytes, which the size check below relies on.
        file.close();
        const RegularFile f = RegularFile::open(root + "/" + name);
        EXPECT_TRUE(f.ok()) << name << ": " << f.why();
        EXPECT_EQ(f.size(), 3u) << name;
    }
}

TEST(WindowsFiles, ARegularFileIsReadThroughItsDescriptorAndAMissingOneSaysSo) {
    const QTemporaryDir dir;
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    QFile file(dir.filePath("plate5.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the data holds a 0 byte; without it the array would end after
    // "BM".
    file.write(QByteArray("BM\0\1\2\3", 6));
    file.close();
    const RegularFile f = RegularFile::open(root + "/plate5.bmp");
    ASSERT_TRUE(f.ok()) << f.why();
    EXPECT_EQ(f.size(), 6u);
    // Two bytes more than the file holds, so a result of 6 shows that reading stopped at the
    // file's end.
    char bytes[8] = {};
    EXPECT_EQ(::_read(f.fd(), bytes, sizeof bytes), 6); // binary: the 0 byte and all after it
    EXPECT_EQ(std::string(bytes, 6), std::string("BM\0\1\2\3", 6));
    // The second path lacks its folder too, which Windows reports with a different error code;
    // both must come out as missing.
    for (const std::string& missing : {root + "/nothere.bmp", root + "/Nowhere/nothere.bmp"}) {
        const RegularFile m = RegularFile::open(missing);
        EXPECT_FALSE(m.ok());
        EXPECT_TRUE(m.missing()) << missing;
        EXPECT_EQ(m.why(), "does not exist");
    }
    EXPECT_EQ(status(root + "/plate5.bmp").kind, Status::File);
    EXPECT_EQ(status(root).kind, Status::Folder);
    EXPECT_EQ(status(root + "/nothere").kind, Status::Missing);
    EXPECT_EQ(status("NUL").kind, Status::Other);
    EXPECT_TRUE(exists(root + "/PLATE5.BMP")); // Windows' file system ignores case
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"plate5.bmp"});
    // A folder that isn't there gives a false result, distinct from an empty list.
    EXPECT_FALSE(namesIn(root + "/nothere"));
}

TEST(WindowsFiles, NamesFromADriveOrAServerAreAbsoluteAndShownWithBackslashes) {
    for (const char* path : {"C:/pack", "c:\\pack", "\\\\server\\share\\pack", "/pack", "\\pack"})
        EXPECT_TRUE(isAbsolute(path)) << path;
    // "C:pack" has a drive but no slash after it, so Windows resolves it against the current
    // folder of that drive.
    for (const char* path : {"pack", "C:pack", "Images\\a.jpg", ""})
        EXPECT_FALSE(isAbsolute(path)) << path;
    EXPECT_EQ(shown("C:/pack/Images/a.jpg"), "C:\\pack\\Images\\a.jpg");
    const auto here = currentFolder();
    ASSERT_TRUE(here);
    EXPECT_TRUE(isAbsolute(*here)) << *here;
    // Paths keep forward slashes internally; shown() is what turns them into backslashes.
    EXPECT_EQ(here->find('\\'), std::string::npos) << *here;
}

} // namespace
