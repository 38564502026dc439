// The Debian package, as IT staff install it: built by CPack from this build, installed with apt-get,
// started from / with no argument (so it finds the pack it installed), and removed again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include "xsession.h"

namespace {

using e2e::XSession;

// Both outcomes return the output, so a caller can print it when its check fails. The status is -1
// if the program did not start, crashed or ran past five minutes; otherwise it is the program's
// own exit code.
std::pair<int, QString> runToEnd(const QString& program, const QStringList& args, const QString& dir = {}) {
    QProcess p;
    // An empty `dir` leaves the child in this process's working directory.
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps debconf from asking a question, which would hold the run until the timeout.
    env.insert("DEBIAN_FRONTEND", "noninteractive");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromLocal8Bit(p.readAll())};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

// Reads the status text, not the exit code: dpkg still knows a removed package whose configuration
// files remain, but reports it as "deinstall ok config-files". For an unknown name the error text
// lacks the phrase too, so the result is false.
bool installed(const QString& package) {
    return runToEnd("dpkg-query", {"-W", "-f=${Status}", package}).second.contains("install ok installed");
}

// Removes the package at the end of the test, also where the test fails on the way.
struct Removal {
    ~Removal() {
        if (installed("posters"))
            runToEnd("apt-get", {"remove", "-y", "-o", "DPkg::Lock::Timeout=120", "posters"});
    }
};

TEST(DebianPackage, InstallsStartsFromTheRootFolderOnItsOwnPackAndRemoves) {
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: installing the package needs root (apt-get install)";
    for (const char* tool : {"apt-get", "dpkg-query", "dpkg-shlibdeps", "cpack"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs dpkg-dev, apt and cmake)";
    // Must come before `Removal` exists, as its destructor would remove the package that was
    // already there.
    if (installed("posters"))
        GTEST_SKIP() << "a package named posters is installed already: the test would replace and remove it";

    QTemporaryDir out;
    const auto [built, log] = runToEnd(
        "cpack", {"-G", "DEB", "--config", POSTERS_BUILD_DIR "/CPackConfig.cmake", "-B", out.path()});
    ASSERT_EQ(built, 0) << log.toStdString();
    const QStringList debs = QDir(out.path()).entryList({"posters_*.deb"}, QDir::Files);
    // `debs[0]` below relies on there being exactly one match.
    ASSERT_EQ(debs.size(), 1) << log.toStdString();

    // Declared before the install and before `program`, so on an early return the process object
    // is destroyed first and the package removed after it.
    Removal removal;
    // The "./" makes apt-get take the name as a file, found through the working directory `out`,
    // and not as a package from its sources.
    const auto [status, apt] = runToEnd(
        "apt-get",
        {"install", "-y", "--no-install-recommends", "-o", "DPkg::Lock::Timeout=120", "./" + debs[0]},
        out.path());
    ASSERT_EQ(status, 0) << apt.toStdString();
    ASSERT_TRUE(QFileInfo("/usr/bin/posters").isExecutable());
    for (const char* file :
         {"/usr/share/posters/Images/opening.jpg", "/usr/share/applications/" POSTERS_APP_ID ".desktop",
          "/usr/share/metainfo/" POSTERS_APP_ID ".metainfo.xml",
          "/usr/share/icons/hicolor/48x48/apps/" POSTERS_APP_ID ".png"})
        EXPECT_TRUE(QFileInfo::exists(file)) << file;

    const XSession& x = XSession::get();
    QProcess program;
    QProcessEnvironment env = x.environment();
    // A value inherited from the caller could name another pack and hide a missing installed one.
    env.remove("POSTERS_PACK");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory("/");
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start("/usr/bin/posters", {});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The title is a single space. EXPECT lets the test go on to kill the program and check the
    // removal.
    EXPECT_NE(x.waitForWindow(program.processId(), "^ $"), 0u) << "the title window never appeared";
    program.kill();
    program.waitForFinished(5000);

    // Removed here as well so that the exit status is checked; `Removal` then finds nothing
    // installed and does nothing.
    const auto [removed, rm] =
        runToEnd("apt-get", {"remove", "-y", "-o", "DPkg::Lock::Timeout=120", "posters"});
    EXPECT_EQ(removed, 0) << rm.toStdString();
    EXPECT_FALSE(QFileInfo::exists("/usr/bin/posters"));
    EXPECT_FALSE(QFileInfo::exists("/usr/share/posters/Images/opening.jpg"));
}

} // namespace
