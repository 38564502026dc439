/*
 * Gives the tests a desktop of their own, an X server with a window manager on it, and acts on
 * windows and reads them back from outside the program. start() brings up Xvfb and the chosen
 * window manager, or hands over to startSway(), where sway brings its own X server; both finish by
 * waiting for the window manager's check window on the root. After that m_display ties the parts
 * together: launched programs and the command-line tools get it in their environment, and the
 * queries parse what the tools print. Changes arrive with delay, so the waiting functions poll
 * until a deadline. Screenshots go through the tests' own QGuiApplication instead.
 */
#include "xsession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e {

// Made on the first call and kept until the process exits. start() compares addresses with it to
// tell the shared session from any other.
XSession& XSession::get() {
    static XSession session;
    return session;
}

namespace {

struct WindowManagerNames {
    WindowManager wm;
    const char* name;
    const char* program;
    const char* package;
};
constexpr WindowManagerNames kWindowManagers[] = {
    {WindowManager::Openbox, "openbox", "openbox", "openbox"},
    {WindowManager::Xfwm4, "xfwm4", "xfwm4", "xfwm4"},
    {WindowManager::Mutter, "mutter", "mutter", "mutter"},
    {WindowManager::Kwin, "kwin", "kwin_x11", "kwin-x11"},
    {WindowManager::Sway, "sway", "sway", "sway"},
    {WindowManager::I3, "i3", "i3", "i3-wm"},
};
// A value without a row gets the first row, Openbox's, so a new window manager needs its row in
// the table.
const WindowManagerNames& namesOf(WindowManager wm) {
    for (const auto& n : kWindowManagers)
        if (n.wm == wm)
            return n;
    return kWindowManagers[0];
}

} // namespace

const char* nameOf(WindowManager wm) {
    return namesOf(wm).name;
}
const char* programOf(WindowManager wm) {
    return namesOf(wm).program;
}
const char* packageOf(WindowManager wm) {
    return namesOf(wm).package;
}

// Reports the first program missing, with the package to install. Programs without a package named
// here fall to the window manager's own: swaymsg to sway, i3bar to i3-wm.
std::optional<QString> XSession::unavailable(WindowManager wm) {
    QStringList needed{programOf(wm)};
    if (wm == WindowManager::Sway)
        needed << "Xwayland"
               << "xhost"
               << "swaymsg";
    if (wm == WindowManager::I3)
        needed << "i3bar";
    for (const QString& program : needed)
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QString("%1 is not installed (Debian's %2; scripts/deps.sh installs it)")
                .arg(program, program == "Xwayland" ? "xwayland"
                              : program == "xhost"  ? "x11-xserver-utils"
                                                    : packageOf(wm));
    if (wm == WindowManager::Sway && ::geteuid() == 0 && !::getpwnam("nobody"))
        return QString("sway refuses root, and there is no user \"nobody\" to run it as");
    return std::nullopt;
}

// Starts sway without a real screen from a configuration in a temporary home, then waits twice
// within the same 15 seconds: for the file in which the configuration's exec line leaves the
// display's name, and for the window manager on that display. m_display has to be set between the
// two, because run() uses it.
std::optional<QString> XSession::startSway(int width, int height) {
    // sway refuses root: as root, it runs as nobody, in a home of its own.
    m_swayUser = ::geteuid();
    m_swayGroup = ::getegid();
    if (m_swayUser == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            return QString("sway refuses root, and there is no user \"nobody\"");
        m_swayUser = nobody->pw_uid;
        m_swayGroup = nobody->pw_gid;
    }
    m_swayHome = std::make_unique<QTemporaryDir>();
    const QString home = m_swayHome->path();
    // The tests' own user, not sway's: xhost has to admit the one who will connect.
    const passwd* me = ::getpwuid(::geteuid());
    const QString displayFile = home + "/display";
    QFile config(home + "/config");
    if (!config.open(QIODevice::WriteOnly))
        return QString("cannot write sway's configuration in %1").arg(home);
    // The X server lets the tests' user in (it runs as sway's), and says which display it is.
    config.write(QString("output HEADLESS-1 mode %1x%2\n"
                         "xwayland enable\n"
                         "exec sh -c 'xhost +si:localuser:%3 >/dev/null && echo \"$DISPLAY\" > %4'\n")
                     .arg(width)
                     .arg(height)
                     .arg(QString::fromLocal8Bit(me ? me->pw_name : "root"), displayFile)
                     .toUtf8());
    // Closing writes out the buffered text; sway must find the whole configuration when it starts.
    config.close();
    QDir(home).mkdir("run");
    // The temporary folder belongs to the tests' user and is closed to others, so sway as nobody
    // could neither read its configuration nor write the display file. Where the tests are not
    // root, this changes nothing.
    for (const QString& path : {home, home + "/run", home + "/config"})
        if (::chown(QFile::encodeName(path).constData(), m_swayUser, m_swayGroup) != 0)
            return QString("cannot hand %1 to sway's user").arg(path);
    ::chmod(QFile::encodeName(home + "/run").constData(), 0700);

    // Built from nothing, so that no display or session of the host reaches sway. PATH is handed
    // on because the exec line needs sh and xhost. The WLR_ values ask for no real output, no
    // input devices and drawing in software.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("WLR_BACKENDS", "headless");
    env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    env.insert("WLR_RENDERER", "pixman");
    m_wm.setProcessEnvironment(env);
    const uid_t uid = m_swayUser;
    const gid_t gid = m_swayGroup;
    // Runs in the child between fork and exec. Groups go first and the user last, since after
    // setuid the process may no longer change its groups. If a step fails the child exits, so sway
    // is not started as root.
    m_wm.setChildProcessModifier([uid, gid] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // after the change of user, which clears it
    });
    m_wm.setStandardOutputFile(QProcess::nullDevice());
    m_wm.setStandardErrorFile(home + "/log");
    m_wm.start("sway", {"-c", home + "/config"});
    if (!m_wm.waitForStarted(5000))
        return QString("sway cannot start (install Debian's sway): %1").arg(m_wm.errorString());
    const QDeadlineTimer deadline(15000);
    // The shell creates the file before echo fills it, so an empty file means not ready yet. If
    // sway has ended there is no point in waiting out the deadline.
    while (!QFile::exists(displayFile) || QFileInfo(displayFile).size() == 0) {
        if (deadline.hasExpired() || m_wm.state() != QProcess::Running)
            return QString("sway started no X server (its log: %1/log)").arg(home);
        QThread::msleep(50);
    }
    QFile number(displayFile);
    number.open(QIODevice::ReadOnly);
    m_display = QString::fromLocal8Bit(number.readAll()).trimmed();
    while (!deadline.hasExpired()) {
        if (run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
            return std::nullopt;
        QThread::msleep(50);
    }
    return QString("sway's X server %1 never had its window manager").arg(m_display);
}

// Returns nothing once the desktop is ready, or a text naming the step that failed. The order
// matters: the display's number comes from the server, the test key has to precede the window
// manager, and the window manager needs the display.
std::optional<QString> XSession::start(int width, int height, WindowManager wm) {
    m_kind = wm;
    if (wm == WindowManager::Sway)
        return startSway(width, height);
    // The server and the window manager end with the tests, also when the tests crash.
    for (QProcess* p : {&m_server, &m_bus, &m_wm})
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -displayfd 1: the server picks a free display and writes its number when it is ready.
    m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(width).arg(height),
                            "-nolisten", "tcp", "-noreset"});
    if (!m_server.waitForStarted(5000))
        return QString("Xvfb cannot start (install Debian's xvfb): %1").arg(m_server.errorString());
    // The number may arrive in pieces: of "99" and a newline the first read could give just "9",
    // which would name another display. Only the newline shows that it is complete.
    QByteArray number;
    const QDeadlineTimer deadline(10000);
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return QString("Xvfb did not report a display");
    m_display = ":" + QString::fromLatin1(number.trimmed());
    // Only the shared session changes the tests' own DISPLAY, so a second session beside it does
    // not redirect what the test process opens afterwards.
    if (this == &get())
        qputenv("DISPLAY", m_display.toLatin1());
    // The first key xdotool sends comes from the server's test keyboard, not its own: the core
    // keyboard takes that device's map, and every client is told the map changed. A window manager
    // told so lets go of its key bindings and takes them again, and a key pressed in between (Alt+F4
    // sent at once after) goes to the focused window instead. One key here, before any window manager
    // or program runs, makes that change once, where nobody sees it.
    {
        // Not through xdotool(), which drops the exit status: here a failure has to stop the
        // start.
        QProcess key;
        QProcessEnvironment keyEnv = QProcessEnvironment::systemEnvironment();
        keyEnv.insert("DISPLAY", m_display);
        key.setProcessEnvironment(keyEnv);
        key.start("xdotool", {"key", "shift"});
        if (!key.waitForFinished(5000) || key.exitStatus() != QProcess::NormalExit || key.exitCode() != 0)
            return QString("xdotool cannot send a key to %1 (install Debian's xdotool)").arg(m_display);
    }

    QProcessEnvironment env = environment();
    // xfwm4 gets a session bus of its own. The address, printed as one line on standard output,
    // goes into this local environment only, so programs launched later do not receive it.
    if (wm == WindowManager::Xfwm4) {
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return QString("dbus-daemon cannot start (install Debian's dbus): %1").arg(m_bus.errorString());
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(m_bus.readLine().trimmed()));
    }
    const QString name = programOf(wm);
    m_wm.setProcessEnvironment(env);
    m_wm.setStandardErrorFile(QProcess::nullDevice());
    if (wm == WindowManager::Openbox)
        m_wm.start("openbox", {"--sm-disable"});
    else if (wm == WindowManager::Xfwm4)
        m_wm.start("xfwm4", {"--compositor=off", "--sm-client-disable"});
    else if (wm == WindowManager::Mutter)
        m_wm.start("mutter", {"--x11", "--replace", "--sm-disable"});
    else if (wm == WindowManager::I3) {
        // Its own configuration, with a bar at the top that shows a clock, as a school's would.
        m_swayHome = std::make_unique<QTemporaryDir>();
        // The folder is held by the same member as sway's home, so the configuration stays as long
        // as i3 may read it.
        QFile config(m_swayHome->path() + "/config");
        if (!config.open(QIODevice::WriteOnly))
            return QString("cannot write i3's configuration in %1").arg(m_swayHome->path());
        config.write("font pango:DejaVu Sans 10\n"
                     "bar {\n  position top\n  status_command while :; do date; sleep 1; done\n}\n");
        config.close();
        m_wm.start("i3", {"-c", config.fileName()});
    } else
        m_wm.start("kwin_x11", {"--replace"});
    if (!m_wm.waitForStarted(5000))
        return QString("%1 cannot start (install Debian's %2): %3")
            .arg(name, packageOf(wm), m_wm.errorString());
    // The window manager is up once it has set its check window on the root.
    while (!deadline.hasExpired()) {
        // The deadline is still the one begun for Xvfb: server and window manager share its 10
        // seconds.
        QProcess prop;
        prop.setProcessEnvironment(env);
        prop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        prop.waitForFinished(2000);
        if (prop.readAllStandardOutput().contains("window id"))
            return std::nullopt;
        QThread::msleep(50);
    }
    return QString("%1 did not start managing the screen").arg(name);
}

// The X clients end before the server, which would otherwise vanish under them. Processes that
// were never started, such as Xvfb under sway, are passed over by their state.
void XSession::stop() {
    for (QProcess* p : {&m_wm, &m_bus, &m_server})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            // Collects a process that had to be killed; for one that has already ended it returns
            // at once.
            p->waitForFinished(1000);
        }
}

QProcessEnvironment XSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The harness's own leak check is off in sanitizer builds; the program's stays on.
    const QString noLeakCheck = QStringLiteral(":detect_leaks=0");
    // Takes the ending off and keeps the rest: "halt_on_error=1:detect_leaks=0" becomes
    // "halt_on_error=1". A value without that ending stays as it is.
    if (QString asan = env.value("ASAN_OPTIONS"); asan.endsWith(noLeakCheck)) {
        asan.chop(noLeakCheck.size());
        env.insert("ASAN_OPTIONS", asan);
    }
    return env;
}

// Programs in `pathFirst` are found before the installed ones of the same name. `extra` is
// inserted last, so it wins over everything set here, PATH included.
std::unique_ptr<QProcess> XSession::launch(const QString& workingDir, const QString& pathFirst,
                                           const QProcessEnvironment& extra) const {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    if (!pathFirst.isEmpty())
        env.insert("PATH", pathFirst + ":" + env.value("PATH"));
    env.insert(extra);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(workingDir);
    // Error output shows up among the tests' own, while standard output stays for the caller to
    // read from the process.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(POSTERS_PROGRAM), {});
    p->waitForStarted(5000);
    return p;
}

// Entries have the form NAME=value and are cut at the first "=": "A=b=c" sets A to "b=c", and "A"
// alone sets it to an empty value.
std::unique_ptr<QProcess> XSession::launch(const QString& workingDir, const QStringList& arguments,
                                           const QStringList& environment) const {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = this->environment();
    for (const QString& entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(workingDir);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(POSTERS_PROGRAM), arguments);
    p->waitForStarted(5000);
    return p;
}

// Returns trimmed standard output only. The exit status is not passed on: a program that cannot
// start gives "", which the callers read as no window or an empty list. The free run() below tells
// failure apart.
QString XSession::run(const QString& program, const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    if (program == "swaymsg" && m_kind == WindowManager::Sway) {
        // As sway's user, on its socket.
        const QString runtime = m_swayHome->path() + "/run";
        // Sockets are no regular files, so they are listed by QDir::System; QDir::Files would not
        // find them.
        const QStringList sockets = QDir(runtime).entryList({"sway-ipc.*.sock"}, QDir::System);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("SWAYSOCK", runtime + "/" + sockets.value(0));
        const uid_t uid = m_swayUser;
        const gid_t gid = m_swayGroup;
        // The same change of user as in startSway(), in the same order.
        p.setChildProcessModifier([uid, gid] {
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(126);
        });
    }
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The variables that make a program a Wayland client of sway. Under the other window managers the
// result is empty, so inserting it into an environment changes nothing.
QProcessEnvironment XSession::waylandSession() const {
    QProcessEnvironment env;
    if (m_kind != WindowManager::Sway)
        return env;
    const QString runtime = m_swayHome->path() + "/run";
    // The pattern admits a socket such as wayland-1 but not its neighbour wayland-1.lock.
    const QStringList displays =
        QDir(runtime).entryList({"wayland-*"}, QDir::System).filter(QRegularExpression("^wayland-\\d+$"));
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("WAYLAND_DISPLAY", displays.value(0));
    env.insert("XDG_SESSION_TYPE", "wayland");
    return env;
}

// Only asks: the window may still be there on return, so a caller that needs it gone has to wait.
// sway is given the X window's id as a criterion; -i makes wmctrl take its argument as an id
// instead of a title.
void XSession::requestClose(quint64 window) const {
    if (m_kind == WindowManager::Sway)
        run("swaymsg", {QString("[id=%1] kill").arg(window)});
    else
        run("wmctrl", {"-i", "-c", QString::number(window)});
}

QStringList XSession::allowedActions(quint64 window) const {
    // "_NET_WM_ALLOWED_ACTIONS(ATOM) = _NET_WM_ACTION_MOVE, _NET_WM_ACTION_CLOSE"
    QStringList actions;
    // For the line above the result is MOVE, CLOSE. A window without the property prints no "=",
    // which leaves the list empty.
    const QString out = run("xprop", {"-id", QString::number(window), "_NET_WM_ALLOWED_ACTIONS"});
    for (const QString& part : out.section('=', 1).split(',', Qt::SkipEmptyParts))
        actions << part.trimmed().remove("_NET_WM_ACTION_");
    return actions;
}

quint64 XSession::transientFor(quint64 window) const {
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x400108"
    const QString out = run("xprop", {"-id", QString::number(window), "WM_TRANSIENT_FOR"});
    // Base 16 accepts the 0x prefix: 0x400108 is 4194568. Without the property there is no "#",
    // and 0 stands for no owner.
    return out.contains('#') ? out.section('#', 1).trimmed().toULongLong(nullptr, 16) : 0;
}

// With -f the answer is the window that holds the input focus itself, even one inside a top-level
// window; activeWindow() gives the top-level window the window manager calls active.
quint64 XSession::focusWindow() const {
    return xdotool({"getwindowfocus", "-f"}).toULongLong();
}

// Searches sway's whole tree for the X window's id. Nodes without an id count as 0, so `window`
// must not be 0 or the root would match. If nothing matches, the view keeps its initial values.
XSession::SwayView XSession::swayView(quint64 window) const {
    SwayView view;
    const QJsonDocument tree = QJsonDocument::fromJson(run("swaymsg", {"-t", "get_tree"}).toUtf8());
    // Whether a node floats is not read from the node but from the parent's list that holds it,
    // hence the second argument. A std::function lets the lambda call itself.
    std::function<void(const QJsonObject&, bool)> walk = [&](const QJsonObject& node, bool floating) {
        if (quint64(node.value("window").toDouble()) == window) {
            view = {.found = true,
                    .visible = node.value("visible").toBool(),
                    .fullScreen = node.value("fullscreen_mode").toInt() != 0,
                    .floating = floating,
                    .border = node.value("border").toString()};
            return;
        }
        for (const QJsonValue child : node.value("nodes").toArray())
            walk(child.toObject(), false);
        for (const QJsonValue child : node.value("floating_nodes").toArray())
            walk(child.toObject(), true);
    };
    walk(tree.object(), false);
    return view;
}

QString XSession::xdotool(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The first visible window that belongs to `pid` and whose title matches, or 0 after `ms`. --all
// demands both conditions; without it either would do. The pattern is a regular expression that
// may match a part, so whole titles need ^ and $. It looks at least once, even with `ms` at 0.
quint64 XSession::waitForWindow(qint64 pid, const QString& titlePattern, int ms) const {
    const QDeadlineTimer deadline(ms);
    do {
        const QString out = xdotool(
            {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", titlePattern});
        if (!out.isEmpty())
            return out.split('\n').first().toULongLong();
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return 0;
}

// The counterpart of waitForWindow(): an empty search result counts as gone, and false means a
// match was still there at the end.
bool XSession::waitForNoWindow(qint64 pid, const QString& titlePattern, int ms) const {
    const QDeadlineTimer deadline(ms);
    do {
        if (xdotool(
                {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", titlePattern})
                .isEmpty())
            return true;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

QRect XSession::geometry(quint64 window) const {
    // xwininfo reports the client area's absolute place (xdotool's own report counts the frame twice
    // under some window managers).
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    p.setProcessEnvironment(env);
    p.start("xwininfo", {"-id", QString::number(window)});
    p.waitForFinished(5000);
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& raw : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
        const QString line = raw.trimmed();
        // Computed for each line, though only the four below use it; text that is no number gives
        // 0. A window that no longer exists matches none of them and yields an empty rectangle.
        const int v = line.section(':', 1).trimmed().toInt();
        if (line.startsWith("Absolute upper-left X:"))
            x = v;
        else if (line.startsWith("Absolute upper-left Y:"))
            y = v;
        else if (line.startsWith("Width:"))
            w = v;
        else if (line.startsWith("Height:"))
            h = v;
    }
    return {x, y, w, h};
}

std::optional<QMargins> XSession::frameOf(quint64 window) const {
    if (m_kind == WindowManager::I3) {
        // i3 tells no frame extents: its frame is the window it puts the client in.
        const QString tree = run("xwininfo", {"-tree", "-id", QString::number(window)});
        static const QRegularExpression parentLine(R"(Parent window id: (0x[0-9a-f]+))");
        const auto m = parentLine.match(tree);
        if (!m.hasMatch())
            return std::nullopt;
        // right() and bottom() lie one short of the edge in both rectangles, so their differences
        // are exact. A frame at 0,20 of 800 x 580 round a client at 2,42 of 796 x 556 gives left
        // 2, top 22, right 2, bottom 2.
        const QRect client = geometry(window), frame = geometry(m.captured(1).toULongLong(nullptr, 16));
        if (frame.isEmpty() || frame == QRect(QPoint(0, 0), screenSize()))
            return std::nullopt; // the root, or no frame of its own
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start("xprop", {"-id", QString::number(window), "_NET_FRAME_EXTENTS"});
    p.waitForFinished(5000);
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1": left, right, top, bottom
    const QStringList v = QString::fromLocal8Bit(p.readAllStandardOutput()).section('=', 1).split(',');
    // Without the property the text has no "=", and splitting the empty rest gives one empty part,
    // not four.
    if (v.size() != 4)
        return std::nullopt;
    // QMargins takes left, top, right, bottom, so the middle two change places: 1, 1, 20, 1
    // becomes (1, 20, 1, 1).
    return QMargins(v[0].trimmed().toInt(), v[2].trimmed().toInt(), v[1].trimmed().toInt(),
                    v[3].trimmed().toInt());
}

// IsViewable also requires every parent to be mapped, so a mapped window inside a hidden frame
// counts as not viewable.
bool XSession::isViewable(quint64 window) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start("xwininfo", {"-id", QString::number(window)});
    p.waitForFinished(5000);
    return p.readAllStandardOutput().contains("Map State: IsViewable");
}

QRect XSession::frameGeometry(quint64 window) const {
    const QRect client = geometry(window);
    const std::optional<QMargins> frame = frameOf(window);
    // A client at 101,120 of 600 x 400 with margins 1, 20, 1, 1 gives 100,100 of 602 x 421.
    // Without a known frame the client area itself is the answer.
    return frame ? client.marginsAdded(*frame) : client;
}

QSize XSession::screenSize() const {
    const QStringList wh = xdotool({"getdisplaygeometry"}).split(' ');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// The name pattern "." needs one character, so windows without a title are left out, while one
// titled with a single space is found.
QList<quint64> XSession::windowsOf(qint64 pid) const {
    QList<quint64> out;
    const QString ids =
        xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", "."});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
        out.append(id.toULongLong());
    return out;
}

// Lists the managed windows from bottom to top; the last is the uppermost.
QList<quint64> XSession::stacking() const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    p.setProcessEnvironment(env);
    p.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    p.waitForFinished(5000);
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400006, 0x600003"
    QList<quint64> ids;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const QString& part : out.section('#', 1).split(',', Qt::SkipEmptyParts))
        ids.append(part.trimmed().toULongLong(nullptr, 16));
    return ids;
}

bool XSession::syncWithWindowManager(int ms) const {
    // The window manager takes its requests in order: once it has answered this one, it has dealt
    // with all that came before. Adding an empty desktop and taking it away again leaves no trace.
    const QDeadlineTimer deadline(ms);
    // Where the window manager keeps no count of desktops there is nothing to change and observe,
    // so the answer is false.
    const int desktops = xdotool({"get_num_desktops"}).toInt();
    if (desktops < 1)
        return false;
    // With 1 desktop this asks for 2, then 1, each time until the count reads back; both steps
    // share the deadline. Setting alone would prove nothing, as it does not wait for the window
    // manager.
    for (const int want : {desktops + 1, desktops}) {
        xdotool({"set_num_desktops", QString::number(want)});
        while (xdotool({"get_num_desktops"}).toInt() != want) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
    }
    return true;
}

quint64 XSession::activeWindow() const {
    return xdotool({"getactivewindow"}).toULongLong();
}

// The whole screen, as window 0 stands for the root. One fixed format makes two shots comparable
// with ==, which settledScreenshot() relies on.
QImage XSession::screenshot() const {
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

void XSession::click(QPoint at) const {
    moveTo(at);
    xdotool({"click", "1"});
}

void XSession::moveTo(QPoint at) const {
    // --sync waits until the pointer has moved, so it would wait forever where the pointer already is.
    QPoint here(-1, -1);
    // The start value -1,-1 is no place on the screen, so if the position cannot be read the
    // pointer is moved all the same.
    for (const QString& line : xdotool({"getmouselocation", "--shell"}).split('\n')) {
        if (line.startsWith("X="))
            here.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            here.setY(line.mid(2).toInt());
    }
    if (here != at)
        xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

// No window is named, so the key takes the way of a real one: the window manager's bindings may
// catch it, else the focused window gets it. The caller has to see to the focus first.
void XSession::key(const QString& keys) const {
    xdotool({"key", keys});
}

// Positions are in twips, 15 to a pixel: 8400, 7560 lies 560 pixels right of and 504 below the
// client's corner. Halves round away from zero.
QPoint onScreen(const QRect& client, double x, double y) {
    return client.topLeft() + QPoint(int(std::lround(x / 15)), int(std::lround(y / 15)));
}

// For "OK" on the title window, 1290, 5760 and 1335 x 375 give the centre 1957.5, 5947.5, or
// 130.5, 396.5 in pixels, rounded to 131, 397.
QPoint centreOf(const QRect& client, double left, double top, double width, double height) {
    return onScreen(client, left + width / 2, top + height / 2);
}

// The title window is known by its title of one space. Gives the main menu's window, or 0 if
// either window does not appear in time.
quint64 passTitleWindow(const XSession& x, qint64 pid) {
    const quint64 title = x.waitForWindow(pid, "^ $");
    if (!title)
        return 0;
    // "OK", at 1320, 5880 in the frame that lies at -30, -120.
    x.click(centreOf(x.geometry(title), 1320 - 30, 5880 - 120, 1335, 375));
    return x.waitForWindow(pid, "^Vendaro$");
}

// Unlike XSession::run(), this tells a failure (nothing) from a success that printed nothing (an
// empty string).
std::optional<QString> run(const XSession& x, const QString& command, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(x.environment());
    p.start(command, args);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Divides the one screen into two monitors side by side: x from 0 to 1279 for the laptop, 1280 to
// 3199 for the projector. Each size is pixels/millimetres. The output named "screen" goes to the
// projector; the laptop has none.
bool splitIntoLaptopAndProjector(const XSession& x) {
    return run(x, "xrandr", {"--setmonitor", "LAPTOP", "1280/338x800/211+0+0", "none"}) &&
           run(x, "xrandr", {"--setmonitor", "PROJ", "1920/508x1080/286+1280+0", "screen"});
}

// Counts its own sleeps, not the clock, so a slow condition makes it last longer than `ms`. With
// 100 it asks after 0, 50 and 100 ms; the last time is the return below.
bool waitUntil(const std::function<bool()>& condition, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

// Keeps the stacking's order, not the argument's: with 5, 9, 7 from bottom to top, asking for {7,
// 5} gives 5, 7. A window that is not managed is missing from the result.
QList<quint64> stackOf(const XSession& x, std::initializer_list<quint64> windows) {
    QList<quint64> out;
    for (quint64 w : x.stacking())
        if (std::find(windows.begin(), windows.end(), w) != windows.end())
            out.append(w);
    return out;
}

std::optional<int> waitForExit(QProcess& p, int ms) {
    // waitForFinished() returns false for a process that has already ended, which would look like
    // a timeout, so the state is asked first.
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(ms))
        return std::nullopt;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Settled means two shots in a row, `gap` ms apart, are equal. If that does not happen before the
// deadline, the latest shot is returned, and the caller is not told.
QImage settledScreenshot(int gap, int ms) {
    const QDeadlineTimer deadline(ms);
    QImage last = XSession::get().screenshot();
    while (!deadline.hasExpired()) {
        QThread::msleep(gap);
        QImage next = XSession::get().screenshot();
        if (next == last)
            return next;
        last = next;
    }
    return last;
}

// Returns the very shot that met the condition, so that further checks see the same picture and
// not a later one.
std::optional<QImage> waitForScreen(const std::function<bool(const QImage&)>& holds, int ms) {
    const QDeadlineTimer deadline(ms);
    do {
        QImage shot = XSession::get().screenshot();
        if (holds(shot))
            return shot;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

} // namespace e2e
