// The Windows program as a school installs it, under Wine on the session's display: the MSI
// installed silently into a fresh prefix, the Start-menu shortcut started, a visit through the real
// windows (title window, main menu, a poster page with its questions, F11 and back, Escape to the
// exit confirmation, Exit), the uninstall that leaves nothing behind; a newer MSI that replaces an
// older one, and an older one that is refused; the zip that holds the same folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "wine.h"
#include "xsession.h"

namespace {

using e2e::WinePrefix;
using e2e::XSession;

const QString kFolder = QStringLiteral("Program Files/Posters about Squares");
const QString kUninstall = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

// Skips where Wine or the MSI is missing, unless the journey must run (then it fails).
#define WINDOWS_JOURNEY_OR_SKIP()                                                                            \
    do {                                                                                                     \
        if (const auto why = e2e::windowsUnavailable()) {                                                    \
            if (e2e::windowsRequired())                                                                      \
                FAIL() << "the Windows journey must run, but " << why->toStdString();                        \
            GTEST_SKIP() << why->toStdString();                                                              \
        }                                                                                                    \
    } while (false)

// The entries of Apps & Features that name the program: product code and version.
struct Entry {
    QString code, version;
    bool operator==(const Entry&) const = default;
};
QList<Entry> appsAndFeatures(const WinePrefix& wine) {
    QList<Entry> out;
    // Each key's values follow its line; an entry is the program's by its DisplayName.
    Entry current;
    bool ours = false;
    const auto flush = [&] {
        if (ours)
            out << current;
        current = {};
        ours = false;
    };
    for (const QString& line : wine.registry(kUninstall).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith("HKEY_")) {
            flush();
            current.code = t.section('\\', -1);
        } else if (t.startsWith("DisplayName") && t.endsWith("Posters about Squares")) {
            ours = true;
        } else if (t.startsWith("DisplayVersion")) {
            current.version = t.section(QRegularExpression("\\s+"), 2);
        }
    }
    flush();
    return out;
}

std::string show(const QList<Entry>& entries) {
    QStringList parts;
    for (const Entry& e : entries)
        parts << e.code + " " + e.version;
    return parts.join("; ").toStdString();
}

// msiexec ACTION MSI /qn, as a deployment runs it: its exit status.
std::optional<int> msiexec(const WinePrefix& wine, const QString& action, const QString& msi) {
    return wine.run({"msiexec", action, WinePrefix::windowsPath(msi), "/qn"});
}

// The Start menu's shortcut: where Windows keeps it for every user, or where Wine keeps it, in the
// Start menu of its user (named after the Unix user).
QString shortcut(const WinePrefix& wine, const QString& name) {
    const QString common = wine.driveC("ProgramData/Microsoft/Windows/Start Menu/Programs/" + name + ".lnk");
    if (QFileInfo::exists(common))
        return common;
    QDirIterator it(wine.driveC("users"), {name + ".lnk"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The MSI's table as msiinfo exports it: one row a line, tab-separated, after the three header lines.
QList<QStringList> msiTable(const QString& msi, const QString& table) {
    QProcess p;
    p.start("msiinfo", {"export", msi, table});
    p.waitForFinished(30000);
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 3; i < lines.size(); ++i)
        rows << lines[i].split('\t');
    return rows;
}

TEST(InstalledWindowsProgram, SilentInstallAVisitFromTheShortcutAndACleanUninstall) {
    WINDOWS_JOURNEY_OR_SKIP();
    const QString msi = e2e::windowsMsi();
    XSession& x = XSession::get();
    WinePrefix wine(x);
    if (const auto error = wine.init())
        FAIL() << error->toStdString();

    // The silent install a school's deployment runs.
    ASSERT_EQ(msiexec(wine, "/i", msi), 0) << "msiexec /i " << msi.toStdString() << " /qn";
    const QString folder = wine.driveC(kFolder);
    for (const char* file : {"posters.exe", "Qt6Widgets.dll", "platforms/qwindows.dll", "libstdc++-6.dll",
                             "fonts/LiberationSans-Regular.ttf", "fonts/LiberationSerif-Bold.ttf",
                             "fonts/LICENSE-Liberation.txt", "pack/Images/opening.jpg"})
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + file)) << file << " is not in " << folder.toStdString();
    const QList<Entry> entries = appsAndFeatures(wine);
    ASSERT_EQ(entries.size(), 1) << show(entries);
    EXPECT_EQ(entries[0].version, QStringLiteral(POSTERS_VERSION));
    const QString entry = wine.registry(kUninstall + "\\" + entries[0].code);
    EXPECT_TRUE(entry.contains(
        QRegularExpression("InstallLocation\\s+REG_SZ\\s+C:\\\\Program Files\\\\Posters about Squares\\\\")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QRegularExpression("Publisher\\s+REG_SZ\\s+Tessellon")))
        << entry.toStdString();

    // Both shortcuts start the program in its own folder; the projector's with its arguments.
    const QList<QStringList> shortcuts = msiTable(msi, "Shortcut");
    ASSERT_EQ(shortcuts.size(), 2);
    for (const QStringList& row : shortcuts) {
        ASSERT_GE(row.size(), 12);
        EXPECT_EQ(row[4], "[INSTALLDIR]posters.exe") << row[2].toStdString();
        EXPECT_EQ(row[11], "INSTALLDIR") << row[2].toStdString();
        EXPECT_EQ(row[5], row[2] == "Start on the Projector" ? "--screen projector --zoom fit" : "")
            << row[2].toStdString();
        EXPECT_FALSE(shortcut(wine, row[2]).isEmpty()) << "no Start-menu shortcut " << row[2].toStdString();
    }
    const QString lnk = shortcut(wine, "Posters about Squares");
    ASSERT_FALSE(lnk.isEmpty());

    // Started as the Start menu starts it: through the shortcut.
    auto started = wine.start({"start", "/wait", "/unix", lnk});
    const qint64 pid = e2e::waitForWineProcess(x, "posters.exe");
    ASSERT_NE(pid, 0) << "no window of posters.exe after starting " << lnk.toStdString();
    EXPECT_EQ(QFileInfo(QString("/proc/%1/cwd").arg(pid)).canonicalFilePath(),
              QFileInfo(folder).canonicalFilePath())
        << "not started in its own folder";

    // The title window at its defined client size, 5430 x 6660 twips.
    const quint64 title = x.waitForWindow(pid, "^ $", 30000);
    ASSERT_NE(title, 0u) << "the title window never appeared";
    EXPECT_EQ(x.geometry(title).size(), QSize(362, 444));

    const quint64 menu = e2e::passTitleWindow(x, pid);
    ASSERT_NE(menu, 0u) << "OK did not lead to the main menu";
    QRect client = x.geometry(menu);
    x.click(e2e::centreOf(client, 435, 1500 + 2 * 795, 1755, 495)); // "Menu 3"
    x.click(e2e::centreOf(client, 6360, 5520, 3495, 495));          // "Baravelle Spirals"
    const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$");
    ASSERT_NE(page, 0u) << "the poster page did not open";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Vendaro$")) << "the main menu stayed";
    client = x.geometry(page);

    x.click(e2e::centreOf(client, 120, 7920, 3165, 495)); // "Show Questions"
    // "Questions 1" shows the folding figure: its diagonals in black on the white page.
    const auto questions = e2e::waitForScreen([&](const QImage& shot) {
        for (int k = 0; k <= 960; k += 240) {
            if (shot.pixelColor(e2e::onScreen(client, 8400 + k, 7560 - k)) != QColor(Qt::black))
                return false;
        }
        return shot.pixelColor(e2e::onScreen(client, 8400 + 120, 6600 + 300)) == QColor(Qt::white);
    });
    EXPECT_TRUE(questions.has_value()) << "no folding figure on the question page";

    // F11: the poster alone on the whole screen; F11 again: the page as it was (above its buttons: the
    // first key shows the focus mark on the button last clicked).
    const QRect above(client.topLeft(), QSize(client.width(), 7800 / 15));
    const QImage before = e2e::settledScreenshot().copy(above);
    x.key("F11");
    const quint64 full = x.waitForWindow(pid, "^Baravelle Spirals \\(full screen\\)$");
    ASSERT_NE(full, 0u) << "F11 showed no full-screen picture";
    EXPECT_EQ(x.geometry(full), QRect(QPoint(0, 0), x.screenSize()));
    x.key("F11");
    EXPECT_TRUE(x.waitForNoWindow(pid, "full screen")) << "F11 again left the full-screen picture";
    const bool same =
        e2e::waitForScreen([&](const QImage& shot) { return shot.copy(above) == before; }).has_value();
    EXPECT_TRUE(same) << "the page is not as it was before F11";
    if (const QString keep = qEnvironmentVariable("POSTERS_E2E_KEEP_SHOTS"); !same && !keep.isEmpty()) {
        before.save(keep + "/windows-before-f11.png");
        e2e::settledScreenshot().copy(above).save(keep + "/windows-after-f11.png");
    }

    // Escape: back to the main menu, then the exit confirmation; its "Exit" ends the program.
    x.key("Escape");
    ASSERT_NE(x.waitForWindow(pid, "^Vendaro$"), 0u)
        << "Escape on the poster page did not return to the menu";
    x.key("Escape");
    const quint64 confirm = x.waitForWindow(pid, "^ $");
    ASSERT_NE(confirm, 0u) << "Escape on the main menu did not show the exit confirmation";
    x.click(e2e::centreOf(x.geometry(confirm), 2760 - 30, 5880 - 120, 1335, 375)); // "Exit"
    const auto status = e2e::waitForExit(*started, 30000);
    ASSERT_TRUE(status.has_value()) << "the program did not end after Exit";
    EXPECT_EQ(*status, 0);

    // "Start on the Projector" gives the program its arguments: on this one screen (the projector
    // where there is no other) the windows as large as it allows, the title window's shape kept.
    const QString projector = shortcut(wine, "Start on the Projector");
    ASSERT_FALSE(projector.isEmpty());
    auto onProjector = wine.start({"start", "/wait", "/unix", projector});
    const qint64 projectorPid = e2e::waitForWineProcess(x, "posters.exe");
    ASSERT_NE(projectorPid, 0) << "no window of posters.exe after starting " << projector.toStdString();
    const quint64 large = x.waitForWindow(projectorPid, "^ $", 30000);
    ASSERT_NE(large, 0u) << "the title window never appeared";
    const QSize fitted = x.geometry(large).size();
    EXPECT_GT(fitted.height(), 444 * 11 / 10) << fitted.width() << " x " << fitted.height();
    EXPECT_NEAR(double(fitted.width()) / fitted.height(), 362.0 / 444.0, 0.02);
    // "Exit" by the keyboard: the focus is on "OK", the next control is "Exit".
    ASSERT_TRUE(e2e::waitUntil([&] { return x.activeWindow() == large; }))
        << "the title window has not the keys";
    x.key("Tab");
    x.key("Return");
    const auto projectorStatus = e2e::waitForExit(*onProjector, 30000);
    ASSERT_TRUE(projectorStatus.has_value()) << "the program did not end after Exit";
    EXPECT_EQ(*projectorStatus, 0);

    // The uninstall leaves nothing: no folder in Program Files, no shortcut, no entry, no key.
    ASSERT_EQ(msiexec(wine, "/x", msi), 0) << "msiexec /x " << msi.toStdString() << " /qn";
    EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString() << " is still there";
    EXPECT_TRUE(shortcut(wine, "Posters about Squares").isEmpty());
    EXPECT_TRUE(shortcut(wine, "Start on the Projector").isEmpty());
    EXPECT_TRUE(appsAndFeatures(wine).isEmpty()) << show(appsAndFeatures(wine));
    EXPECT_TRUE(wine.registry("HKLM\\Software\\Tessellon").isEmpty());
}

// A newer MSI replaces the installed older version: one entry remains, the new one. An older MSI over
// the newer version is refused and changes nothing.
TEST(InstalledWindowsProgram, ANewerVersionReplacesTheOlderAndAnOlderIsRefused) {
    WINDOWS_JOURNEY_OR_SKIP();
    const QString msi = e2e::windowsMsi();
    QTemporaryDir dir;
    const QString older = dir.filePath("posters-0.0.1-x64.msi");
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start("bash", {QStringLiteral(POSTERS_SOURCE_DIR "/scripts/windows.sh"), "--msi", "0.0.1", older});
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0) << make.readAll().toStdString();
    XSession& x = XSession::get();
    WinePrefix wine(x);
    if (const auto error = wine.init())
        FAIL() << error->toStdString();

    ASSERT_EQ(msiexec(wine, "/i", older), 0);
    const QList<Entry> before = appsAndFeatures(wine);
    ASSERT_EQ(before.size(), 1) << show(before);
    EXPECT_EQ(before[0].version, "0.0.1");

    ASSERT_EQ(msiexec(wine, "/i", msi), 0);
    const QList<Entry> after = appsAndFeatures(wine);
    ASSERT_EQ(after.size(), 1) << "the older version was not replaced: " << show(after);
    EXPECT_EQ(after[0].version, QStringLiteral(POSTERS_VERSION));
    EXPECT_NE(after[0].code, before[0].code);
    EXPECT_TRUE(QFileInfo::exists(wine.driveC(kFolder + "/posters.exe")));

    const auto refused = msiexec(wine, "/i", older);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(*refused, 0) << "the older MSI installed over the newer version";
    EXPECT_EQ(appsAndFeatures(wine), after) << show(appsAndFeatures(wine));

    ASSERT_EQ(msiexec(wine, "/x", msi), 0);
    EXPECT_FALSE(QFileInfo::exists(wine.driveC(kFolder)));
    EXPECT_TRUE(appsAndFeatures(wine).isEmpty()) << show(appsAndFeatures(wine));
}

// Every control of every window the visit shows has the same place and size in the Windows build
// (the windows platform under Wine, with the fonts the program carries) as in this one: the fonts and
// their hinting are the same. rects_probe writes them, one line a control and state.
TEST(InstalledWindowsProgram, EveryControlHasTheSameRectangleAsOnLinux) {
    WINDOWS_JOURNEY_OR_SKIP();
    const QString windowsBuild = QStringLiteral(POSTERS_SOURCE_DIR "/build-windows");
    ASSERT_TRUE(QFileInfo::exists(windowsBuild + "/rects_probe.exe")) << "scripts/windows.sh builds it";
    const auto lines = [](QProcess& p) {
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput()).remove('\r').split('\n', Qt::SkipEmptyParts);
    };
    QProcess linux;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    linux.setProcessEnvironment(env);
    linux.setWorkingDirectory(QStringLiteral(POSTERS_GENERATED_PACK));
    linux.start(QStringLiteral(POSTERS_BUILD_DIR "/rects_probe"), {});
    const QStringList onLinux = lines(linux);

    XSession& x = XSession::get();
    WinePrefix wine(x);
    if (const auto error = wine.init())
        FAIL() << error->toStdString();
    QProcess qt;
    qt.start("bash", {QStringLiteral(POSTERS_SOURCE_DIR "/scripts/qt-windows.sh"), "--print-prefix"});
    qt.waitForFinished(30000);
    QProcess windows;
    env = wine.environment();
    env.insert("QT_QPA_PLATFORM", "windows");
    windows.setProcessEnvironment(env);
    windows.setWorkingDirectory(windowsBuild + "/pack");
    windows.start("bash", {QStringLiteral(POSTERS_SOURCE_DIR "/scripts/wine-run.sh"),
                           QString::fromLocal8Bit(qt.readAllStandardOutput()).trimmed(),
                           windowsBuild + "/rects_probe.exe"});
    const QStringList onWindows = lines(windows);

    ASSERT_GT(onLinux.size(), 1000);
    ASSERT_EQ(onWindows.size(), onLinux.size());
    int differing = 0;
    for (qsizetype i = 0; i < onLinux.size(); ++i) {
        if (onLinux[i] != onWindows[i] && ++differing <= 10)
            ADD_FAILURE() << "Linux:   " << onLinux[i].toStdString()
                          << "\nWindows: " << onWindows[i].toStdString();
    }
    EXPECT_EQ(differing, 0) << "controls placed otherwise on Windows";
}

// The zip holds the folder the MSI installs, file for file.
TEST(InstalledWindowsProgram, TheZipHoldsTheFolderTheMsiInstalls) {
    WINDOWS_JOURNEY_OR_SKIP();
    const QString msi = e2e::windowsMsi();
    QString zip = msi;
    zip.replace(QRegularExpression("\\.msi$"), ".zip");
    ASSERT_TRUE(QFileInfo::exists(zip)) << zip.toStdString();
    const auto list = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        QSet<QString> files;
        for (const QString& line :
             QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            if (!line.endsWith('/'))
                files << line;
        }
        return files;
    };
    const QSet<QString> inMsi = list("msiextract", {"-l", msi});
    const QSet<QString> inZip = list("unzip", {"-Z1", zip});
    EXPECT_GT(inMsi.size(), 90);
    EXPECT_TRUE(inMsi.contains("Posters about Squares/posters.exe"));
    EXPECT_EQ(inZip, inMsi) << "only in the zip: "
                            << QStringList((inZip - inMsi).values()).join(", ").toStdString()
                            << "; only in the MSI: "
                            << QStringList((inMsi - inZip).values()).join(", ").toStdString();
}

} // namespace
