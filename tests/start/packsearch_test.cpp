// Where the program looks for its pack, rule by rule: each place in its order, what makes a folder a
// pack in each place, and the message, word for word, when a named folder is no pack or no place
// holds one. The real-window journey (tests/e2e) shows the same through the program; these show every
// rule and message without a display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "start/packsearch.h"

namespace {

// "@name" in a case stands for the absolute name of a folder of the world below.
struct Case {
    const char* name;
    const char* named;           // the command line's folder, "" for none
    const char* environment;     // POSTERS_PACK, "" for unset
    const char* workingDir;      // the folder the search starts in
    std::vector<const char*> installed;
    const char* found;           // the folder found, as given; nullptr where none
    const char* message = "";    // where none is found; "{how}" is the advice on naming a pack
    bool workingDirKnown = true; // false: the working directory's name could not be read
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const QString kHow = QStringLiteral(
    "Name a pack on the command line (posters FOLDER) or in the environment (POSTERS_PACK=FOLDER), "
    "or start the viewer inside a pack. A pack is a folder holding Images, Notes and pdfs.");

// By the system's bytes: a name that is no valid text would not survive Qt's decoding.
void touch(const QByteArray& file) {
    const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << file.constData();
    close(fd);
}

// The folders: packs A and B; `mixed`, whose pictures' folder and picture are spelt in other letter
// cases; `photos`, whose Images folder holds a photo of its own (a home folder's pictures); `bare`,
// with an empty Images folder; `linked`, whose Images is a link to A's; `empty`; `plain`, a file;
// `imagesFile`, holding a file named Images; `missing`, which does not exist; `underFile`, a path
// through a file; `bytes`, a pack whose name is no valid text.
class FindPack : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        s_world = std::make_unique<QTemporaryDir>();
        const QByteArray root = QFile::encodeName(s_world->path());
        const auto at = [&](const char* key, const QByteArray& name) { s_folders[key] = root + '/' + name; };
        at("A", "A");
        at("B", "B");
        at("mixed", "mixed");
        at("photos", "photos");
        at("bare", "bare");
        at("linked", "linked");
        at("empty", "empty");
        at("plain", "plain");
        at("imagesFile", "imagesFile");
        at("missing", "missing");
        at("underFile", "plain/sub");
        at("bytes", "pack-\xff\xfe");
        QDir dir(s_world->path());
        for (const char* d : {"A/Images", "B/Images", "mixed/iMAGES", "photos/Images", "bare/Images", "linked",
                              "empty", "imagesFile"})
            ASSERT_TRUE(dir.mkpath(d));
        ASSERT_EQ(mkdir((root + "/pack-\xff\xfe").constData(), 0755), 0);
        ASSERT_EQ(mkdir((root + "/pack-\xff\xfe/Images").constData(), 0755), 0);
        touch(root + "/A/Images/opening.jpg");
        touch(root + "/B/Images/opening.jpg");
        touch(root + "/mixed/iMAGES/OPENING.JPG");
        touch(root + "/photos/Images/holiday.jpg");
        touch(root + "/pack-\xff\xfe/Images/opening.jpg");
        touch(root + "/plain");
        touch(root + "/imagesFile/Images");
        ASSERT_EQ(symlink((root + "/A/Images").constData(), (root + "/linked/Images").constData()), 0);
    }
    static void TearDownTestSuite() { s_world.reset(); }

    void SetUp() override { m_previous = QDir::currentPath(); }
    void TearDown() override { QDir::setCurrent(m_previous); }

    static QByteArray bytes(const char* text) {
        QByteArray out = text;
        static const QRegularExpression token(QStringLiteral("@([A-Za-z0-9]+)"));
        for (;;) {
            const QRegularExpressionMatch m = token.match(QString::fromLatin1(out));
            if (!m.hasMatch())
                return out;
            out.replace(m.capturedStart(), m.capturedLength(), s_folders.at(m.captured(1).toStdString()));
        }
    }
    static QString text(const char* message) {
        QString out = QFile::decodeName(bytes(message));
        return out.replace(QStringLiteral("{how}"), kHow);
    }

    static inline std::unique_ptr<QTemporaryDir> s_world;
    static inline std::map<std::string, QByteArray> s_folders;
    QString m_previous;
};

TEST_P(FindPack, TakesTheFirstPlaceThatHoldsAPackOrSaysWhy) {
    const Case& c = GetParam();
    ASSERT_EQ(chdir(bytes(c.workingDir).constData()), 0) << c.workingDir;
    PackSearch where{.named = bytes(c.named),
                     .environment = bytes(c.environment),
                     .workingDir = c.workingDirKnown ? workingDirectory() : QByteArray()};
    for (const char* folder : c.installed)
        where.installed << bytes(folder);
    const PackFound found = findPack(where);
    if (c.found) {
        ASSERT_TRUE(found.folder.has_value()) << found.message.toStdString();
        EXPECT_EQ(*found.folder, bytes(c.found));
        EXPECT_TRUE(found.message.isEmpty()) << found.message.toStdString();
        return;
    }
    EXPECT_FALSE(found.folder.has_value()) << found.folder->constData();
    EXPECT_EQ(found.message.toStdString(), text(c.message).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    EveryRule, FindPack,
    ::testing::Values(
        // The command line comes first, and a folder named there needs only its Images folder.
        Case{"NamedBeforeEverything", "@A", "@B", "@mixed", {"@B"}, "@A"},
        Case{"NamedNeedsOnlyAnImagesFolder", "@photos", "", "@A", {}, "@photos"},
        Case{"NamedWithItsImagesALink", "@linked", "", "@empty", {}, "@linked"},
        Case{"NamedRelativeIsKeptAsGiven", "../A", "", "@empty", {}, "../A"},
        Case{"NamedIsKeptAsTheSystemsBytes", "@bytes", "", "@empty", {}, "@bytes"},
        // A named folder that is no pack ends the search, whatever else holds one.
        Case{"NamedThatIsNoPackEndsTheSearch", "@empty", "@B", "@A", {"@B"}, nullptr,
             "The folder @empty, named on the command line, is not a poster pack: no Images folder in it.\n{how}"},
        Case{"NamedRelativeIsShownAbsolute", "../missing", "", "@empty", {}, nullptr,
             "The folder @missing, named on the command line, is not a poster pack: no such folder.\n{how}"},
        Case{"NamedFile", "@plain", "", "@A", {}, nullptr,
             "The folder @plain, named on the command line, is not a poster pack: not a folder.\n{how}"},
        Case{"NamedFolderWithAFileCalledImages", "@imagesFile", "", "@A", {}, nullptr,
             "The folder @imagesFile, named on the command line, is not a poster pack: no Images folder in "
             "it.\n{how}"},
        // POSTERS_PACK next, by the same rules.
        Case{"EnvironmentBeforeTheWorkingDirectory", "", "@B", "@A", {"@mixed"}, "@B"},
        Case{"EnvironmentNeedsOnlyAnImagesFolder", "", "@bare", "@A", {}, "@bare"},
        Case{"EnvironmentThatIsNoPackEndsTheSearch", "", "@plain", "@A", {"@B"}, nullptr,
             "The folder @plain, named by POSTERS_PACK, is not a poster pack: not a folder.\n{how}"},
        Case{"EnvironmentThatCannotBeRead", "", "@underFile", "@A", {}, nullptr,
             "The folder @underFile, named by POSTERS_PACK, is not a poster pack: cannot be read (Not a "
             "directory).\n{how}"},
        // The working directory, where its Images folder holds one of the pack's pictures.
        Case{"WorkingDirectoryBeforeTheInstalledPacks", "", "", "@A", {"@B"}, "."},
        Case{"WorkingDirectoryInAnyLetterCase", "", "", "@mixed", {"@B"}, "."},
        Case{"WorkingDirectoryWithItsImagesALink", "", "", "@linked", {"@B"}, "."},
        Case{"WorkingDirectoryWithPhotosOfItsOwnIsNoPack", "", "", "@photos", {"@B"}, "@B"},
        Case{"WorkingDirectoryWithAnEmptyImagesFolderIsNoPack", "", "", "@bare", {"@B"}, "@B"},
        // The installed packs in their order; each needs only its Images folder.
        Case{"TheFirstInstalledPackThatIsOne", "", "", "@empty", {"@missing", "@bare", "@A"}, "@bare"},
        Case{"InstalledRelativeIsKeptAsGiven", "", "", "@empty", {"../B"}, "../B"},
        // Nowhere: every place searched, in order, each with why it is no pack.
        Case{"NoPackAnywhere", "", "", "@photos", {"@missing", "@imagesFile", "../plain"}, nullptr,
             "No poster pack found. Searched, in this order:\n"
             "  the command line: no folder named\n"
             "  POSTERS_PACK: not set\n"
             "  the working directory @photos: its Images folder holds none of the pack's pictures\n"
             "  the pack installed with the program, @missing: no such folder\n"
             "  the pack installed with the program, @imagesFile: no Images folder in it\n"
             "  the pack installed with the program, @plain: not a folder\n"
             "{how}"},
        Case{"NoPackAndTheWorkingDirectorysNameUnknown", "", "", "@empty", {}, nullptr,
             "No poster pack found. Searched, in this order:\n"
             "  the command line: no folder named\n"
             "  POSTERS_PACK: not set\n"
             "  the working directory (its name cannot be read): no Images folder in it\n"
             "{how}",
             false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
