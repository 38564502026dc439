// A real X session for tests of the built program: an Xvfb server with the openbox window manager
// (or xfwm4, mutter, kwin_x11, i3 with its bar; or a headless sway with its Xwayland), the program started in it,
// real input through xdotool, and screenshots of the screen.
#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace e2e {

enum class WindowManager { Openbox, Xfwm4, Mutter, Kwin, Sway, I3 };
// Its name in the tests' names ("kwin"), its program ("kwin_x11") and its Debian package ("kwin-x11").
const char* nameOf(WindowManager wm);
const char* programOf(WindowManager wm);
const char* packageOf(WindowManager wm);

class XSession {
public:
    // The session that the test program's main started (screen 1024 x 768, openbox). Only this one
    // is the display of the tests' own application (screenshots).
    static XSession& get();
    ~XSession() { stop(); }
    // Starts Xvfb and the window manager (xfwm4 with a D-Bus session of its own, for its settings);
    // returns an error text where either cannot start. sway is a compositor with an X server of its
    // own (Xwayland, no Xvfb), started on a headless output as an unprivileged user (it refuses
    // root): as "nobody" where the tests run as root.
    std::optional<QString> start(int width = 1024, int height = 768,
                                 WindowManager wm = WindowManager::Openbox);
    // Why the window manager cannot run here (not installed...), or nothing where it can.
    static std::optional<QString> unavailable(WindowManager wm);
    void stop();
    QString display() const { return m_display; }

    // Starts the built program in `workingDir` with the session's display. `path` is put first on
    // PATH where given (for a recording xdg-open); `extra` is added to its environment.
    std::unique_ptr<QProcess> launch(const QString& workingDir, const QString& pathFirst = {},
                                     const QProcessEnvironment& extra = {}) const;
    // The same with arguments, and NAME=VALUE entries added to its environment.
    std::unique_ptr<QProcess> launch(const QString& workingDir, const QStringList& arguments,
                                     const QStringList& environment) const;
    // The environment `launch` gives the program: the session's display, Qt's X11 platform, and the
    // sanitizer's leak check on for the program.
    QProcessEnvironment environment() const;
    // The frame the window manager draws around the window (_NET_FRAME_EXTENTS), or none.
    std::optional<QMargins> frameOf(quint64 window) const;
    // Whether the window is mapped (not minimised, not hidden).
    bool isViewable(quint64 window) const;
    // The first visible window of the process whose title matches `titlePattern` (a regular
    // expression), waiting up to `ms`. 0 where none appears.
    quint64 waitForWindow(qint64 pid, const QString& titlePattern, int ms = 10000) const;
    // Whether no visible window of the process matches, waiting up to `ms` for that to hold.
    bool waitForNoWindow(qint64 pid, const QString& titlePattern, int ms = 5000) const;
    // The window's client area in screen coordinates.
    QRect geometry(quint64 window) const;
    // The same with the frame the window manager puts around it (_NET_FRAME_EXTENTS).
    QRect frameGeometry(quint64 window) const;
    // The size of the screen.
    QSize screenSize() const;
    // Every visible window of the process.
    QList<quint64> windowsOf(qint64 pid) const;
    // The managed windows from the bottom of the stack to the top, as the window manager reports them.
    QList<quint64> stacking() const;
    // The window the window manager reports as active.
    quint64 activeWindow() const;
    QImage screenshot() const;
    void click(QPoint screen) const;
    void moveTo(QPoint screen) const;
    void key(const QString& keys) const;
    // Returns once the window manager has handled every request that reached the server before
    // this call (a change it answers on the root, made and undone); false where it never answered.
    bool syncWithWindowManager(int ms = 5000) const;
    // Asks the window manager to close the window, as a task bar or its own key does (_NET_CLOSE_WINDOW;
    // sway's kill).
    void requestClose(quint64 window) const;
    // What the window manager allows the user to do with the window (_NET_WM_ALLOWED_ACTIONS, without
    // the prefix: "MOVE", "MINIMIZE", "CLOSE"...).
    QStringList allowedActions(quint64 window) const;
    // The window a window is transient for (WM_TRANSIENT_FOR), or 0.
    quint64 transientFor(quint64 window) const;
    // The window that has the keyboard focus.
    quint64 focusWindow() const;
    // sway's view of a window: whether it shows it, full screen, floating, and its border.
    struct SwayView {
        bool found = false, visible = false, fullScreen = false, floating = false;
        QString border;
    };
    SwayView swayView(quint64 window) const;
    // sway's Wayland display (WAYLAND_DISPLAY and XDG_RUNTIME_DIR), for a program started as in a
    // Wayland session; empty for the X window managers.
    QProcessEnvironment waylandSession() const;
    // Runs a program with the session's display (as the compositor's user for sway's own
    // swaymsg); returns its standard output.
    QString run(const QString& program, const QStringList& args) const;
    // Runs xdotool with the session's display; returns its standard output.
    QString xdotool(const QStringList& args) const;

private:
    std::optional<QString> startSway(int width, int height);

    QProcess m_server;
    QProcess m_bus;
    QProcess m_wm;
    QString m_display;
    WindowManager m_kind = WindowManager::Openbox;
    std::unique_ptr<QTemporaryDir> m_swayHome; // sway's (or i3's) configuration and runtime folder
    uid_t m_swayUser = 0;
    gid_t m_swayGroup = 0;
};

// Where a point of a window's client area, given in twips, lies on the screen.
QPoint onScreen(const QRect& client, double x, double y);
// The centre on the screen of a box of the client area given in twips.
QPoint centreOf(const QRect& client, double left, double top, double width, double height);

// From the title window of a started program to its main menu: waits for the title window, clicks
// "OK" and waits for the main menu. Returns the main menu's window, or 0 where either never showed.
quint64 passTitleWindow(const XSession& x, qint64 pid);

// Runs `command` with the environment the session gives the program; its standard output, or nothing
// where it failed (did not start, crashed, exited non-zero or took over 5 s).
std::optional<QString> run(const XSession& x, const QString& command, const QStringList& args);
// The screen (3200 x 1080) split into two RandR monitors, as a laptop with a projector to its right:
// LAPTOP (1280 x 800 at the top left, the primary) and PROJ (1920 x 1080 beside it). The first of two
// monitors without an output of their own would be the primary, and the whole screen would stay a
// third: PROJ takes the screen's one output instead. Whether xrandr made both.
bool splitIntoLaptopAndProjector(const XSession& x);

// Asks `condition` every 50 ms for up to `ms`; whether it came true.
bool waitUntil(const std::function<bool()>& condition, int ms = 5000);
// Of the given windows, those the session manages, from the bottom of its stack to the top.
QList<quint64> stackOf(const XSession& x, std::initializer_list<quint64> windows);

// Waits for the process to end; returns its exit status, or nothing where it is still running.
std::optional<int> waitForExit(QProcess& p, int ms = 10000);

// Lets the screen settle after input: waits until two screenshots `gap` ms apart are the same.
QImage settledScreenshot(int gap = 150, int ms = 3000);
// Waits up to `ms` for a screenshot of which `holds` is true; returns it, or nothing.
std::optional<QImage> waitForScreen(const std::function<bool(const QImage&)>& holds, int ms = 5000);

} // namespace e2e
