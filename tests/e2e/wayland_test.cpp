// Natively on Wayland (no X display): a headless weston, the program on Qt's Wayland platform, and
// what it asks the compositor for as Qt's protocol log (WAYLAND_DEBUG=client) shows it. weston
// headless has no input to drive, so the requests are what is checked: the backdrop full screen,
// the windows in front of it its children, and Qt's decoration only where it has nothing to offer
// that the window lacks.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <sys/stat.h>

#include "pack.h"

namespace {

// A headless weston on a socket of its own, in a runtime folder only its user may enter.
class Weston {
public:
    std::optional<QString> start() {
        if (!m_runtime.isValid() || chmod(QFile::encodeName(m_runtime.path()).constData(), 0700) != 0)
            return "no runtime folder for weston";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start("weston", {"--backend=headless-backend.so", "--socket=posters-test", "--width=1280",
                                  "--height=1024", "--idle-time=0"});
        if (!m_server.waitForStarted(5000))
            return "weston did not start";
        const QString socket = m_runtime.path() + "/posters-test";
        for (QDeadlineTimer t(10000); !t.hasExpired(); QThread::msleep(50))
            if (QFileInfo::exists(socket))
                return std::nullopt;
        return "weston made no socket: " + QString::fromLocal8Bit(m_server.readAll());
    }
    ~Weston() {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
    // A client's environment: no X display, Qt's Wayland platform, the protocol log on stderr.
    QProcessEnvironment client() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("WAYLAND_DISPLAY", "posters-test");
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("WAYLAND_DEBUG", "client");
        env.remove("QT_WAYLAND_DISABLE_WINDOWDECORATION");
        return env;
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_server;
};

std::optional<QString> unavailable() {
    if (QStandardPaths::findExecutable("weston").isEmpty())
        return "weston is not installed (scripts/deps.sh installs it)";
    if (!QFileInfo(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so")
             .exists())
        return "Qt's Wayland platform is not installed (Debian's qt6-wayland; scripts/deps.sh installs it)";
    return std::nullopt;
}

// One toplevel as the client's requests describe it.
struct Toplevel {
    QString id, title, parent, geometry;
    bool fullScreen = false;
};

// The toplevels of a protocol log, in the order they were made.
QList<Toplevel> toplevels(const QString& log) {
    QList<Toplevel> out;
    QHash<QString, QString> surfaceOf; // xdg_surface -> its xdg_toplevel
    static const QRegularExpression made(
        R"(-> (xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\))"),
        request(R"(-> (xdg_toplevel@\d+)\.(set_title|set_parent|set_fullscreen)\((.*)\)$)"),
        geometry(R"(-> (xdg_surface@\d+)\.set_window_geometry\(0, 0, (\d+), (\d+)\))");
    auto find = [&](const QString& id) -> Toplevel* {
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    };
    for (const QString& line : log.split('\n')) {
        if (const auto m = made.match(line); m.hasMatch()) {
            surfaceOf[m.captured(1)] = m.captured(2);
            out.append({.id = m.captured(2)});
        } else if (const auto r = request.match(line); r.hasMatch()) {
            if (Toplevel* t = find(r.captured(1))) {
                if (r.captured(2) == "set_title")
                    t->title = r.captured(3).mid(1, r.captured(3).size() - 2);
                else if (r.captured(2) == "set_parent")
                    t->parent = r.captured(3);
                else
                    t->fullScreen = true;
            }
        } else if (const auto g = geometry.match(line); g.hasMatch()) {
            if (Toplevel* t = find(surfaceOf.value(g.captured(1))))
                t->geometry = g.captured(2) + "x" + g.captured(3);
        }
    }
    return out;
}

// Runs a client until `done` holds for its log (at most ten seconds); returns the log.
QString runUntil(const Weston& w, const QString& program, const QString& dir,
                 const std::function<bool(const QList<Toplevel>&)>& done) {
    QProcess p;
    p.setProcessEnvironment(w.client());
    p.setWorkingDirectory(dir);
    p.start(program, {});
    const auto ended = qScopeGuard([&] {
        p.kill();
        p.waitForFinished(5000);
    });
    if (!p.waitForStarted(5000))
        return {};
    QString log;
    for (QDeadlineTimer t(10000); !t.hasExpired() && p.state() == QProcess::Running;) {
        p.waitForReadyRead(100);
        log += QString::fromLocal8Bit(p.readAllStandardError());
        if (done(toplevels(log)))
            break;
    }
    return log;
}

const Toplevel* titled(const QList<Toplevel>& all, const QString& title) {
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->title == title)
            return &*it;
    return nullptr;
}

TEST(NativeWayland, TheBackdropIsFullScreenTheOthersItsChildrenAndNoButtonsTheWindowLacks) {
    if (const auto why = unavailable())
        GTEST_SKIP() << qPrintable(*why);
    Weston w;
    if (const auto error = w.start())
        FAIL() << qPrintable(*error);
    const QString log = runUntil(w, QStringLiteral(WAYLAND_PROBE), QDir::tempPath(), [](const auto& all) {
        const Toplevel *front = titled(all, "Front"), *boxed = titled(all, "Boxed");
        return front && boxed && !front->geometry.isEmpty() && !boxed->geometry.isEmpty();
    });
    const QList<Toplevel> all = toplevels(log);
    const Toplevel *back = titled(all, "Back"), *front = titled(all, "Front"), *boxed = titled(all, "Boxed");
    ASSERT_TRUE(back && front && boxed) << qPrintable(log.right(3000));
    EXPECT_TRUE(back->fullScreen);
    EXPECT_TRUE(back->parent.isEmpty());
    // "Front" was on screen before the backdrop: mapped afresh as its child.
    EXPECT_EQ(front->parent.toStdString(), back->id.toStdString());
    EXPECT_EQ(boxed->parent.toStdString(), back->id.toStdString());
    EXPECT_FALSE(front->fullScreen);
    // No decoration around the window without buttons (its client area is all there is: 4800 x 3600
    // twips); Qt's own, with minimise, maximise and close, around the one that has them all.
    EXPECT_EQ(front->geometry.toStdString(), "320x240");
    EXPECT_EQ(boxed->geometry.toStdString(), "206x166");
}

TEST(NativeWayland, TheTitleWindowShowsWithoutDecorationButtons) {
    if (const auto why = unavailable())
        GTEST_SKIP() << qPrintable(*why);
    Weston w;
    if (const auto error = w.start())
        FAIL() << qPrintable(*error);
    fixture::Pack pack;
    const QString log = runUntil(w, QStringLiteral(POSTERS_PROGRAM), pack.dir(), [](const auto& all) {
        const Toplevel* title = titled(all, " ");
        return title && !title->geometry.isEmpty();
    });
    const QList<Toplevel> all = toplevels(log);
    const Toplevel* title = titled(all, " ");
    ASSERT_TRUE(title) << qPrintable(log.right(3000));
    EXPECT_EQ(title->geometry.toStdString(), "362x444"); // the client area the X journeys measure, no frame
    EXPECT_FALSE(title->fullScreen);
    EXPECT_TRUE(title->parent.isEmpty());
}

} // namespace

namespace {

// GNOME's compositor on Wayland, headless, with a D-Bus session of its own for its RemoteDesktop API,
// through which tests/e2e/remote_keys.py types.
class MutterWayland {
public:
    std::optional<QString> start() {
        if (!m_runtime.isValid() || chmod(QFile::encodeName(m_runtime.path()).constData(), 0700) != 0)
            return "no runtime folder for mutter";
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return "dbus-daemon cannot start (Debian's dbus; scripts/deps.sh installs it)";
        m_address = QString::fromLatin1(m_bus.readLine().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start("mutter", {"--wayland", "--headless", "--virtual-monitor", "1280x1024", "--no-x11"});
        if (!m_server.waitForStarted(5000))
            return "mutter did not start";
        for (QDeadlineTimer t(15000); !t.hasExpired(); QThread::msleep(50))
            if (QFileInfo::exists(m_runtime.path() + "/wayland-0"))
                break;
        if (!QFileInfo::exists(m_runtime.path() + "/wayland-0"))
            return "mutter made no Wayland socket: " + QString::fromLocal8Bit(m_server.readAll());
        m_keys.setProcessEnvironment(env);
        m_keys.start("/usr/bin/python3", {QStringLiteral(POSTERS_REMOTE_KEYS)});
        if (!m_keys.waitForStarted(5000))
            return "no python3 for the keys";
        for (QDeadlineTimer t(15000); !t.hasExpired() && !m_keys.canReadLine();)
            m_keys.waitForReadyRead(100);
        if (m_keys.readLine().trimmed() != "ready")
            return "mutter's RemoteDesktop session did not start: " +
                   QString::fromLocal8Bit(m_keys.readAllStandardError());
        return std::nullopt;
    }
    ~MutterWayland() {
        for (QProcess* p : {&m_keys, &m_server, &m_bus}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(2000);
        }
    }
    QProcessEnvironment client() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("WAYLAND_DISPLAY", "wayland-0");
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("WAYLAND_DEBUG", "client");
        return env;
    }
    // A key ("Return", "shift+Tab"), typed once mutter took it.
    bool key(const QString& name) {
        m_keys.write((name + "\n").toLatin1());
        for (QDeadlineTimer t(5000); !t.hasExpired() && !m_keys.canReadLine();)
            m_keys.waitForReadyRead(100);
        QThread::msleep(100);
        return m_keys.readLine().trimmed() == "done";
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_bus, m_server, m_keys;
    QString m_address;
};

// The titles of the toplevels a client has open, from its protocol log.
QStringList openToplevels(const QString& log) {
    QMap<QString, QString> open; // xdg_toplevel -> title
    static const QRegularExpression made(R"(-> xdg_surface@\d+\.get_toplevel\(new id (xdg_toplevel@\d+)\))"),
        titled(R"re(-> (xdg_toplevel@\d+)\.set_title\("(.*)"\)$)re"),
        destroyed(R"(-> (xdg_toplevel@\d+)\.destroy\(\))");
    for (const QString& line : log.split('\n')) {
        if (const auto m = made.match(line); m.hasMatch())
            open[m.captured(1)] = QString();
        else if (const auto t = titled.match(line); t.hasMatch() && open.contains(t.captured(1)))
            open[t.captured(1)] = t.captured(2);
        else if (const auto d = destroyed.match(line); d.hasMatch())
            open.remove(d.captured(1));
    }
    return open.values();
}

// mutter on Wayland gives the keys back to the backdrop when a window over it closes (the help, the
// exit confirmation): they go on to the window the lesson is in.
TEST(NativeMutter, TheKeysReachTheLessonWhateverCloses) {
    if (QStandardPaths::findExecutable("mutter").isEmpty())
        GTEST_SKIP() << "mutter is not installed (scripts/deps.sh installs it)";
    if (const auto why = unavailable())
        GTEST_SKIP() << qPrintable(*why);
    MutterWayland m;
    if (const auto error = m.start())
        FAIL() << qPrintable(*error);
    fixture::Pack pack;
    QProcess p;
    p.setProcessEnvironment(m.client());
    p.setWorkingDirectory(pack.dir());
    p.start(QStringLiteral(POSTERS_PROGRAM), {});
    const auto ended = qScopeGuard([&] {
        p.kill();
        p.waitForFinished(5000);
    });
    ASSERT_TRUE(p.waitForStarted(5000));
    QString log;
    const auto shows = [&](const QString& title, bool shown = true) {
        for (QDeadlineTimer t(5000); !t.hasExpired(); p.waitForReadyRead(100)) {
            log += QString::fromLocal8Bit(p.readAllStandardError());
            if (openToplevels(log).contains(title) == shown)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(shows(" ")) << "no title window";
    QThread::msleep(500); // mapped and given the keys
    ASSERT_TRUE(m.key("Return"));
    ASSERT_TRUE(shows("Vendaro")) << "Enter on the title window opened no main menu";
    // "Hide Desktop", two Tab stops before the first menu button.
    ASSERT_TRUE(m.key("shift+Tab") && m.key("shift+Tab") && m.key("Return"));
    ASSERT_TRUE(shows("Form1")) << "no backdrop";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m.key("F1");
        EXPECT_TRUE(shows("Posters about Squares: help")) << "F1 opened no help";
        m.key("Escape");
        EXPECT_TRUE(shows("Posters about Squares: help", false)) << "Escape left the help open";
    }
    m.key("Escape");
    EXPECT_TRUE(shows(" ")) << "Escape on the main menu asked nothing";
    m.key("Escape"); // "Cancel"
    EXPECT_TRUE(shows(" ", false)) << "Escape on the exit confirmation did nothing";
    m.key("F1");
    EXPECT_TRUE(shows("Posters about Squares: help")) << "F1 after the exit was cancelled opened no help";
}

} // namespace

namespace {

// The viewer under mutter, read through its protocol log, as far as its main menu.
class MutterViewer {
public:
    MutterViewer(const MutterWayland& m, const QString& dir) {
        m_viewer.setProcessEnvironment(m.client());
        m_viewer.setWorkingDirectory(dir);
        m_viewer.start(QStringLiteral(POSTERS_PROGRAM), {});
    }
    ~MutterViewer() {
        m_viewer.kill();
        m_viewer.waitForFinished(5000);
    }
    bool started() { return m_viewer.waitForStarted(5000); }
    // Whether a toplevel of that title is open (or, with `shown` false, closed) within `ms`.
    bool shows(const QString& title, bool shown = true, int ms = 5000) {
        for (QDeadlineTimer t(ms); !t.hasExpired(); m_viewer.waitForReadyRead(100)) {
            m_log += QString::fromLocal8Bit(m_viewer.readAllStandardError());
            if (openToplevels(m_log).contains(title) == shown)
                return true;
        }
        return false;
    }
    // Ends it as the session's end does, and reads the rest of its log.
    void end() {
        m_viewer.terminate();
        m_viewer.waitForFinished(5000);
        m_log += QString::fromLocal8Bit(m_viewer.readAllStandardError());
    }
    const QString& log() const { return m_log; }

private:
    QProcess m_viewer;
    QString m_log;
};

std::optional<QString> mutterUnavailable() {
    if (QStandardPaths::findExecutable("mutter").isEmpty())
        return "mutter is not installed (scripts/deps.sh installs it)";
    return unavailable();
}

constexpr auto kHelp = "Posters about Squares: help";

// Super+H minimises the main menu; a second start from a launcher that has the keyboard hands its
// activation token to the running viewer, and mutter brings the window back with the keys.
TEST(NativeMutter, ASecondStartFromALauncherBringsBackTheMinimisedViewer) {
#ifndef ACTIVATION_LAUNCHER
    GTEST_SKIP()
        << "no Wayland client library to build the launcher (scripts/deps.sh installs libwayland-dev)";
#else
    if (const auto why = mutterUnavailable())
        GTEST_SKIP() << qPrintable(*why);
    MutterWayland m;
    if (const auto error = m.start())
        FAIL() << qPrintable(*error);
    fixture::Pack pack;
    MutterViewer viewer(m, pack.dir());
    ASSERT_TRUE(viewer.started());
    ASSERT_TRUE(viewer.shows(" ")) << "no title window";
    QThread::msleep(500);
    ASSERT_TRUE(m.key("Return"));
    ASSERT_TRUE(viewer.shows("Vendaro")) << "Enter on the title window opened no main menu";
    QThread::msleep(300);
    ASSERT_TRUE(m.key("super+h"));
    QThread::msleep(300);
    // Minimised: no key reaches it.
    m.key("F1");
    ASSERT_FALSE(viewer.shows(kHelp, true, 1500)) << "Super+H left the main menu with the keys";

    QProcess launcher;
    QProcessEnvironment env = m.client();
    env.remove("WAYLAND_DEBUG");
    launcher.setProcessEnvironment(env);
    launcher.setWorkingDirectory(pack.dir());
    launcher.start(QStringLiteral(ACTIVATION_LAUNCHER), {QStringLiteral(POSTERS_PROGRAM)});
    const auto closed = qScopeGuard([&] {
        launcher.closeWriteChannel();
        if (!launcher.waitForFinished(5000))
            launcher.kill();
        launcher.waitForFinished(2000);
    });
    ASSERT_TRUE(launcher.waitForStarted(5000));
    QString said;
    for (QDeadlineTimer t(15000);
         !t.hasExpired() && !said.contains("ran ") && launcher.state() == QProcess::Running;
         launcher.waitForReadyRead(100))
        said += QString::fromLocal8Bit(launcher.readAllStandardOutput());
    ASSERT_TRUE(said.contains("ran 0"))
        << qPrintable(said + QString::fromLocal8Bit(launcher.readAllStandardError()));
    const QString token = said.section("token ", 1).section('\n', 0, 0);
    // It is back, with the keys...
    m.key("F1");
    EXPECT_TRUE(viewer.shows(kHelp)) << "F1 after the second start reached no window";
    // ...as mutter was asked with the launcher's token (the log read whole once the viewer has ended).
    viewer.end();
    EXPECT_TRUE(viewer.log().contains(QRegularExpression(R"(-> xdg_activation_v1@\d+\.activate\(")" +
                                                         QRegularExpression::escape(token) +
                                                         R"(", wl_surface@\d+\))")))
        << "the viewer did not ask to be activated with the launcher's token " << qPrintable(token);
#endif
}

// A second start that its launcher gave no token asks mutter for one and hands it on: the viewer asks
// to be activated with it. (mutter lets a token that no focused window asked for only call for
// attention: the window stays minimised, as the README says.)
TEST(NativeMutter, ASecondStartWithoutATokenAsksTheCompositorForOne) {
    if (const auto why = mutterUnavailable())
        GTEST_SKIP() << qPrintable(*why);
    MutterWayland m;
    if (const auto error = m.start())
        FAIL() << qPrintable(*error);
    fixture::Pack pack;
    MutterViewer viewer(m, pack.dir());
    ASSERT_TRUE(viewer.started());
    ASSERT_TRUE(viewer.shows(" ")) << "no title window";
    QThread::msleep(500);
    ASSERT_TRUE(m.key("Return"));
    ASSERT_TRUE(viewer.shows("Vendaro")) << "Enter on the title window opened no main menu";
    QThread::msleep(300);
    ASSERT_TRUE(m.key("super+h"));
    QThread::msleep(300);

    QProcess second;
    QProcessEnvironment env = m.client();
    env.remove("XDG_ACTIVATION_TOKEN");
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(pack.dir());
    second.start(QStringLiteral(POSTERS_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(5000));
    const QString asked = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_EQ(second.exitCode(), 0) << qPrintable(asked.right(2000));
    // The token mutter gave the second start, on a connection of its own...
    const QRegularExpressionMatch given =
        QRegularExpression(R"re(xdg_activation_token_v1@\d+\.done\("([^"]+)"\))re").match(asked);
    ASSERT_TRUE(given.hasMatch()) << "the second start asked mutter for no token: "
                                  << qPrintable(asked.right(2000));
    // ...is the one the viewer asked to be activated with.
    viewer.end();
    EXPECT_TRUE(viewer.log().contains(QRegularExpression(R"(-> xdg_activation_v1@\d+\.activate\(")" +
                                                         QRegularExpression::escape(given.captured(1)) +
                                                         R"(", wl_surface@\d+\))")))
        << "the viewer did not ask to be activated with the second start's token "
        << qPrintable(given.captured(1));
}

} // namespace
