// Where the program finds its pack, in real windows: each place in its order, and the message when no
// place holds one. Every case starts the program with no display of its own choosing: the title
// window's picture shows which pack it read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <map>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

// Runs a command to its end; returns its exit status (-1 where it did not run or crashed) and output.
std::pair<int, QString> runToEnd(const QString& program, const QStringList& args, const QString& dir = {},
                                 int ms = 120000) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(ms) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromLocal8Bit(p.readAll())};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

// A pack of plain pictures whose opening picture has a colour of its own, in `folder`. `images` is the
// name of its pictures' folder (the pack's, in any letter case).
void writePack(const QString& folder, QColor opening, const QString& images = "Images") {
    for (const fixture::PackFile& f : fixture::packPictures()) {
        QString path = QString::fromStdString(f.path).replace('\\', '/');
        path.replace(QRegularExpression("^Images/"), images + "/");
        const QColor colour = f.path == "Images\\opening.jpg" ? opening : fixture::Pack::colourOf(f.path);
        fixture::writePicture(QDir(folder).filePath(path), f.width, f.height, colour);
    }
    QDir(folder).mkpath("Notes");
    QDir(folder).mkpath("pdfs");
}

// The colour of the middle of a pack's opening picture, as the title window shows it.
QColor openingColour(const QString& pack) {
    QDir dir(pack);
    const QStringList images = dir.entryList({"[Ii][Mm][Aa][Gg][Ee][Ss]"}, QDir::Dirs);
    const QImage picture(dir.filePath(images.value(0) + "/opening.jpg"));
    return picture.isNull() ? QColor() : picture.pixelColor(141, 141);
}

// The class part of a window's WM_CLASS ("posters" in WM_CLASS(STRING) = "posters", "posters").
QString wmClass(const XSession& x, quint64 window) {
    QProcess p;
    p.setProcessEnvironment(x.environment());
    p.start("xprop", {"-id", QString::number(window), "WM_CLASS"});
    p.waitForFinished(5000);
    const QStringList parts = QString::fromLocal8Bit(p.readAllStandardOutput()).split('"');
    return parts.size() >= 4 ? parts[3] : QString();
}

enum class Program {
    Build,     // build/posters, with the build's pack beside it in build/pack
    Installed, // <prefix>/bin/posters from cmake --install, its pack in <prefix>/share/posters
    Alone,     // the program copied into a bin/ with no pack anywhere near
};

struct Case {
    const char* name;
    Program program;
    const char* argument;    // a folder of the world below, "" for none
    const char* environment; // POSTERS_PACK, "" for unset
    const char* workingDir;
    const char* found;                   // the pack whose picture shows, "" where none is found
    std::vector<const char*> messageHas; // where none: what the message says ("@name" is its folder)
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The folders the cases name: packs A, B and C with opening pictures of their own colours; a pack whose
// pictures' folder is spelt "iMAGES"; a home folder whose Images folder holds photos of its own (the
// pictures folder of some desktops' languages); an empty folder; a folder that does not exist; the installed
// pack and the build's pack.
class PackSearch : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        s_world = std::make_unique<QTemporaryDir>();
        const QString root = s_world->path();
        s_folders = {{"A", root + "/A"},
                     {"B", root + "/B"},
                     {"C", root + "/C"},
                     {"mixedCase", root + "/m"},
                     {"empty", root + "/empty"},
                     {"home", root + "/home"},
                     {"missing", root + "/missing"},
                     {"installed", root + "/prefix/share/posters"},
                     {"build", QStringLiteral(POSTERS_GENERATED_PACK)},
                     {"../A", "../A"}};
        writePack(s_folders["A"], QColor(200, 30, 30));
        writePack(s_folders["B"], QColor(30, 200, 30));
        writePack(s_folders["C"], QColor(30, 30, 200));
        writePack(s_folders["mixedCase"], QColor(200, 200, 30), "iMAGES");
        QDir().mkpath(s_folders["empty"]);
        fixture::writePicture(s_folders["home"] + "/Images/holiday.jpg", 64, 48, Qt::yellow);
        s_install = runToEnd("cmake", {"--install", POSTERS_BUILD_DIR, "--prefix", root + "/prefix"});
        QDir().mkpath(root + "/alone/bin");
        QFile::copy(POSTERS_PROGRAM, root + "/alone/bin/posters");
        QFile::setPermissions(root + "/alone/bin/posters", QFile::ReadOwner | QFile::ExeOwner);
        for (const QString part : {POSTERS_VIEWER_PART, POSTERS_SCREENS_PART}) // its parts go with it
            QFile::copy(part, root + "/alone/bin/" + QFileInfo(part).fileName());
    }
    static void TearDownTestSuite() { s_world.reset(); }

    static QString programPath(Program p) {
        switch (p) {
        case Program::Build:
            return POSTERS_PROGRAM;
        case Program::Installed:
            return s_world->path() + "/prefix/bin/posters";
        case Program::Alone:
            return s_world->path() + "/alone/bin/posters";
        }
        return {};
    }

    static inline std::unique_ptr<QTemporaryDir> s_world;
    static inline std::map<std::string, QString> s_folders;
    static inline std::pair<int, QString> s_install;
};

TEST_P(PackSearch, TakesTheFirstPlaceThatHoldsAPackOrSaysWhereItLooked) {
    const Case& c = GetParam();
    ASSERT_EQ(s_install.first, 0) << "cmake --install failed:\n" << s_install.second.toStdString();
    const XSession& x = XSession::get();
    QProcessEnvironment env = x.environment();
    env.remove("POSTERS_PACK");
    if (*c.environment)
        env.insert("POSTERS_PACK", s_folders.at(c.environment));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(s_folders.at(c.workingDir));
    QStringList args;
    if (*c.argument)
        args << s_folders.at(c.argument);
    program.start(programPath(c.program), args);
    ASSERT_TRUE(program.waitForStarted(5000));
    const qint64 pid = program.processId();

    if (*c.found) {
        const quint64 window = x.waitForWindow(pid, "^ $");
        ASSERT_NE(window, 0u) << "no title window; the program said:\n"
                              << program.readAllStandardError().toStdString();
        const QRect client = x.geometry(window);
        const QImage shot = e2e::settledScreenshot();
        const QPoint inPicture = client.topLeft() + QPoint((600 - 30) / 15 + 141, (1500 - 120) / 15 + 141);
        const QColor expected = openingColour(s_folders.at(c.found));
        EXPECT_TRUE(fixture::near(shot.pixelColor(inPicture), expected, 12))
            << "the title window shows " << shot.pixelColor(inPicture).name().toStdString() << ", not pack "
            << c.found << "'s " << expected.name().toStdString();
        if (c.program == Program::Installed) {
            // The launcher's StartupWMClass names the windows' class, so the desktop ties them to it.
            const QString desktop = s_world->path() + "/prefix/share/applications/" POSTERS_APP_ID ".desktop";
            QSettings entry(desktop, QSettings::IniFormat);
            EXPECT_EQ(wmClass(x, window), entry.value("Desktop Entry/StartupWMClass").toString())
                << desktop.toStdString();
        }
        program.kill();
        program.waitForFinished(5000);
        return;
    }
    // The message, in a box and on standard error; closing the box ends the program with a failure.
    const quint64 box = x.waitForWindow(pid, "^Posters about Squares$");
    EXPECT_NE(box, 0u) << "no message box";
    x.key("Return");
    const auto status = e2e::waitForExit(program);
    ASSERT_TRUE(status.has_value()) << "still running after the message";
    EXPECT_NE(*status, 0);
    const QString message = QString::fromLocal8Bit(program.readAllStandardError());
    for (const char* part : c.messageHas) {
        const QString want =
            part[0] == '@' ? QDir::toNativeSeparators(s_folders.at(part + 1)) : QString(part);
        EXPECT_TRUE(message.contains(want)) << "the message lacks \"" << want.toStdString() << "\":\n"
                                            << message.toStdString();
    }
    EXPECT_TRUE(x.waitForNoWindow(pid, "."));
}

using enum Program;
INSTANTIATE_TEST_SUITE_P(
    EveryPlace, PackSearch,
    ::testing::Values(Case{"InstalledPackFromAnotherFolder", Installed, "", "", "empty", "installed", {}},
                      Case{"BuildTreeFindsItsOwnPack", Build, "", "", "empty", "build", {}},
                      Case{"ArgumentBeforeEverything", Installed, "A", "B", "C", "A", {}},
                      Case{"ArgumentRelativeToTheWorkingDirectory", Build, "../A", "", "empty", "A", {}},
                      Case{"EnvironmentBeforeWorkingDirectory", Installed, "", "B", "C", "B", {}},
                      Case{"WorkingDirectoryBeforeInstalledPack", Installed, "", "", "C", "C", {}},
                      Case{
                          "WorkingDirectoryInAnyLetterCase", Installed, "", "", "mixedCase", "mixedCase", {}},
                      Case{"AHomeFoldersOwnImagesIsNoPack", Installed, "", "", "home", "installed", {}},
                      Case{"AHomeFoldersOwnImagesAndNoPackAnywhere",
                           Alone,
                           "",
                           "",
                           "home",
                           "",
                           {"No poster pack found", "@home", "none of the pack's pictures"}},
                      Case{"NoPackAnywhere",
                           Alone,
                           "",
                           "",
                           "empty",
                           "",
                           {"No poster pack found", "@empty", "POSTERS_PACK", "installed with the program",
                            "posters FOLDER"}},
                      Case{"ArgumentThatIsNoPack",
                           Installed,
                           "empty",
                           "",
                           "C",
                           "",
                           {"@empty", "not a poster pack", "Images"}},
                      Case{"EnvironmentThatDoesNotExist",
                           Installed,
                           "",
                           "missing",
                           "C",
                           "",
                           {"@missing", "POSTERS_PACK", "no such folder"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
