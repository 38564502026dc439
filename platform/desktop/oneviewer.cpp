// One viewer per user and display: a local socket named after the display, in the user's own runtime
// folder. The first viewer listens on it; a later start connects, asks for the front window and ends.
#include "platform/forms/internal.h"

// Standard library
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

// System
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Qt
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>

// Project
#include "laterstart.h"
#include "platform/forms/widgets.h"

namespace forms {

namespace {

constexpr std::string_view kRequest = "front\n";
constexpr std::string_view kAnswer = "ok\n";
// How long a later start waits for the running viewer's answer before it starts after all.
constexpr int kAnswerMs = 5000;

struct Listening {
    int fd = -1;
    std::string path;
    ino_t inode = 0;
    QSocketNotifier* notifier = nullptr;
    std::string front; // the window that last had the focus
} g_listening;

// The display the program's windows go to, as a name for a file: "x11-:0", "wayland-wayland-0".
// None where they go to no display of a desktop (offscreen, say).
std::optional<std::string> displayKey() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray x11 = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    std::string key;
    if (platform.startsWith("wayland") || (platform.isEmpty() && !wayland.isEmpty()))
        key = wayland.isEmpty() ? "" : "wayland-" + wayland.toStdString();
    else if (platform.isEmpty() || platform.startsWith("xcb"))
        key = x11.isEmpty() ? "" : "x11-" + x11.toStdString();
    if (key.empty())
        return std::nullopt;
    // ":0" and ":0.0" are the same display.
    if (key.starts_with("x11-")) {
        const std::size_t colon = key.rfind(':'), dot = key.rfind('.');
        if (colon != std::string::npos && dot != std::string::npos && dot > colon)
            key.erase(dot);
    }
    for (char& c : key)
        if (c == '/')
            c = '_';
    return key;
}

// A folder only this user can write to: the session's runtime folder, else one of our own in /tmp.
std::optional<std::string> privateFolder() {
    const auto ours = [](const std::string& dir) {
        struct stat st {};
        return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
               (st.st_mode & 077) == 0;
    };
    if (const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        !runtime.isEmpty() && ours(runtime.toStdString()))
        return runtime.toStdString();
    const std::string tmp = "/tmp/posters-" + std::to_string(::getuid());
    if (::mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!ours(tmp))
        return std::nullopt; // someone else's, or open to others: no socket of ours goes there
    return tmp;
}

std::optional<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof(a.sun_path))
        return std::nullopt;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

// Reads up to a newline, waiting at most `ms` in all.
std::string readLine(int fd, int ms) {
    std::string got;
    const QDeadlineTimer until(ms);
    while (got.find('\n') == std::string::npos && got.size() < 64) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(until.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buffer, std::size_t(n));
    }
    return got;
}

enum class Reached { Answered, Silent, NoneThere };

// Asks the viewer listening at `address` to bring its front window forward.
Reached askRunning(const sockaddr_un& address, std::string_view request = kRequest) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reached::NoneThere;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Reached::NoneThere; // no socket, or one left by a viewer that ended without removing it
    if (!writeAll(fd, request))
        return Reached::Silent;
    return readLine(fd, kAnswerMs) == kAnswer ? Reached::Answered : Reached::Silent;
}

// The window of the program that had the focus last, else any shown one that is no backdrop.
FormImpl* frontWindow() {
    auto& rt = Runtime::get();
    const auto usable = [](const FormImpl* f) {
        return f && f->state == State::Shown && f->widget && f->widget->isVisible() && !f->def->staysBehind;
    };
    if (const auto it = rt.forms.find(g_listening.front); it != rt.forms.end() && usable(it->second.get()))
        return it->second.get();
    for (auto& [name, f] : rt.forms)
        if (usable(f.get()))
            return f.get();
    return nullptr;
}

// True where a window came forward. A message box over the windows (a failure being reported, whose
// windows are hidden meanwhile) is what the user must see: it comes forward, not a window behind it.
bool bringForward() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
        FormImpl* f = frontWindow();
        if (!f)
            return false; // ending: the later start goes on by itself
        w = f->widget;
    }
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void answer() {
    const int fd = ::accept4(g_listening.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // A later start sends its line at once; one that sends nothing holds the viewer a moment only.
    const std::string line = readLine(fd, 200);
    const std::optional<LaterStartMove> move = laterStartMove(line);
    if (line == kRequest || move) {
        bool shown = false;
        fromToolkit([&] {
            auto& rt = Runtime::get();
            if (move && rt.laterStart)
                rt.laterStart(move->screen, move->zoom);
            // Started afresh on the screen asked for: the later start is answered all the same.
            shown = rt.hasEnded || bringForward();
        });
        if (shown)
            writeAll(fd, kAnswer);
    }
    ::close(fd);
}

} // namespace

bool handedToRunningViewer(const std::optional<std::string>& screen, const std::optional<std::string>& zoom) {
    const std::optional<std::string> key = displayKey();
    const std::optional<std::string> folder = key ? privateFolder() : std::nullopt;
    if (!folder)
        return false;
    const std::string path = *folder + "/posters-" + *key + ".socket";
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return false;
    // Two tries: a socket left behind is removed once, and a start racing this one may win the name.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (askRunning(*address, laterStartRequest(screen, zoom))) {
        case Reached::Answered:
            return true;
        case Reached::Silent:
            return false; // a viewer that does not answer: this one starts, without the name
        case Reached::NoneThere:
            break;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
            ::listen(fd, 8) == 0) {
            struct stat st {};
            ::stat(path.c_str(), &st);
            g_listening = {.fd = fd, .path = path, .inode = st.st_ino};
            return false;
        }
        const int error = errno;
        ::close(fd);
        if (error != EADDRINUSE)
            return false;
        // In use but nobody answered the connect: a socket left by a viewer that was killed.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
            askRunning(*address) == Reached::NoneThere)
            ::unlink(path.c_str());
    }
    return false;
}

void answerLaterStarts() {
    if (g_listening.fd < 0 || g_listening.notifier || !QCoreApplication::instance())
        return;
    g_listening.notifier =
        new QSocketNotifier(qintptr(g_listening.fd), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_listening.notifier, &QSocketNotifier::activated, g_listening.notifier,
                     [] { answer(); });
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, g_listening.notifier,
                     [](QWindow* window) {
                         if (!window)
                             return;
                         for (auto& [name, f] : Runtime::get().forms)
                             if (f->widget && f->widget->windowHandle() == window)
                                 g_listening.front = name;
                     });
}

void stopAnswering() {
    if (g_listening.fd < 0)
        return;
    delete g_listening.notifier;
    ::close(g_listening.fd);
    // Only our own socket: a later viewer may have taken the name since.
    struct stat st {};
    if (::lstat(g_listening.path.c_str(), &st) == 0 && st.st_ino == g_listening.inode)
        ::unlink(g_listening.path.c_str());
    g_listening = {};
}

} // namespace forms
