// One viewer per user and display, the asking side (see oneviewer.h).
#include "platform/desktop/oneviewer.h"

// Standard library
#include <cerrno>
#include <cstring>
#include <string>

// System
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt
#include <QByteArray>
#include <QDeadlineTimer>

namespace forms::oneviewer {

namespace {

// How long a later start waits for the running viewer's answer before it starts after all.
constexpr int kAnswerMs = 5000;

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

} // namespace

std::optional<std::string> socketPath() {
    const std::optional<std::string> key = displayKey();
    const std::optional<std::string> folder = key ? privateFolder() : std::nullopt;
    if (!folder)
        return std::nullopt;
    return *folder + "/posters-" + *key + ".socket";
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

Reached askRunning(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reached::NoneThere;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Reached::NoneThere; // no socket, or one left by a viewer that ended without removing it
    if (!writeAll(fd, kRequest))
        return Reached::Silent;
    return readLine(fd, kAnswerMs) == kAnswer ? Reached::Answered : Reached::Silent;
}

Reached askRunningViewer() {
    const std::optional<std::string> path = socketPath();
    const std::optional<sockaddr_un> address = path ? addressOf(*path) : std::nullopt;
    return address ? askRunning(*address) : Reached::NoneThere;
}

} // namespace forms::oneviewer
