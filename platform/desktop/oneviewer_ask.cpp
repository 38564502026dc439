// One viewer per user and display, the asking side (oneviewer.h): a local socket named after the
// display, in the user's own runtime folder (or, where no such folder can hold it, a name of the
// system's abstract namespace that only a process of this user is believed on). A later start
// connects, asks for the front window and ends; the first start listens on it, and its windows
// answer (oneviewer.cpp). Nothing waits for long: a later start gives up after kAnswerMs.
#include "oneviewer.h"

// Standard library
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

// System
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Qt
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>

// Project
#include "laterstart.h"

namespace forms {

namespace oneviewer {

long peerUid(int fd) {
    ucred who{};
    socklen_t size = sizeof who;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &who, &size) != 0)
        return -1;
    return long(who.uid);
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace oneviewer

using namespace oneviewer;

namespace {

constexpr std::string_view kRequest = kFrontRequest;
// How long a later start waits for the running viewer's answer, in all, before it says that the
// viewer does not answer.
constexpr int kAnswerMs = 2000;
// How long a later start on Wayland waits for the compositor's activation token, out of kAnswerMs.
constexpr int kTokenMs = 500;

// Where the viewer of this user and display listens: a socket file, or a name in the abstract
// namespace (no file: `path` is empty).
struct Place {
    sockaddr_un address{};
    socklen_t length = 0;
    std::string path;
    std::string shown; // as a message names it
};

void say(const std::string& text) {
    const std::string line = "posters: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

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

// Whether `dir` is a folder (not a link to one) of this user that no one else may enter.
bool ours(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// A folder only this user can write to: the session's runtime folder, else one of our own in the
// temporary folder. An error text where there is neither.
std::string privateFolder(std::string& why) {
    if (const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        !runtime.isEmpty() && ours(runtime.toStdString()))
        return runtime.toStdString();
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const std::string tmp = (tmpdir.startsWith('/') ? tmpdir.toStdString() : std::string("/tmp")) +
                            "/posters-" + std::to_string(::getuid());
    if (::mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST) {
        why = tmp + " cannot be made (" + std::strerror(errno) + ")";
        return {};
    }
    if (!ours(tmp)) {
        why = tmp + " is not a folder of this user's own";
        return {}; // someone else's, or open to others: no socket of ours goes there
    }
    return tmp;
}

std::optional<Place> fileAt(const std::string& path) {
    Place p;
    p.address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(p.address.sun_path))
        return std::nullopt;
    std::memcpy(p.address.sun_path, path.c_str(), path.size() + 1);
    p.length = socklen_t(sizeof p.address);
    p.path = p.shown = path;
    return p;
}

Place abstractNamed(const std::string& name) {
    Place p;
    p.address.sun_family = AF_UNIX;
    const std::size_t n = std::min(name.size(), sizeof(p.address.sun_path) - 1);
    std::memcpy(p.address.sun_path + 1, name.data(), n); // sun_path[0] stays 0: no file
    p.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
    p.shown = "@" + name.substr(0, n);
    return p;
}

// Waits for `events` on `fd` until `until`; false where it never came.
bool waitOn(int fd, short events, const QDeadlineTimer& until) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, int(until.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

// Reads up to a newline, waiting until `until` at most.
std::string readLine(int fd, const QDeadlineTimer& until) {
    std::string got;
    while (got.find('\n') == std::string::npos && got.size() < kLongestLine) {
        if (!waitOn(fd, POLLIN, until))
            break;
        char buffer[kLongestLine];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        got.append(buffer, std::size_t(n));
    }
    return got;
}

enum class Reached { Answered, Silent, NoneThere, Stranger };

// Asks the viewer listening at `place` to bring its front window forward (and to move the lesson
// where `request` says), waiting until `until`.
Reached askRunning(const Place& place, const QDeadlineTimer& until, std::string_view request = kRequest) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Reached::NoneThere;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A viewer whose queue of connections is full (stopped, say) refuses for now: tried again until
    // the time is up.
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&place.address), place.length) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Reached::NoneThere; // no socket, or one left by a viewer that ended without removing it
        if (until.hasExpired())
            return Reached::Silent;
        ::usleep(20000);
    }
    if (peerUid(fd) != long(::getuid()))
        return Reached::Stranger;
    if (!waitOn(fd, POLLOUT, until) || !writeAll(fd, request))
        return Reached::Silent;
    return readLine(fd, until) == kAnswer ? Reached::Answered : Reached::Silent;
}

// Listens at `place`; false where the name is taken (errno EADDRINUSE) or cannot be had.
bool listenAt(const Place& place, HeldName& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&place.address), place.length) != 0 ||
        ::listen(fd, 8) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    struct stat st {};
    if (!place.path.empty())
        ::stat(place.path.c_str(), &st);
    name = {.fd = fd, .path = place.path, .inode = st.st_ino};
    return true;
}

// Whether `fd` is a listening socket bound at `place`.
bool listensAt(int fd, const Place& place) {
    struct stat st {};
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_un bound{};
    socklen_t length = sizeof bound;
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) ||
        ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 || bound.sun_family != AF_UNIX)
        return false;
    if (!place.path.empty())
        return std::strncmp(bound.sun_path, place.address.sun_path, sizeof bound.sun_path) == 0;
    const std::size_t n = place.length - offsetof(sockaddr_un, sun_path);
    return length == place.length && std::memcmp(bound.sun_path, place.address.sun_path, n) == 0;
}

// The name a viewer kept through its start afresh (keepNameForStartAfresh, forms.h), which this start
// is: its socket, left open and listening across the exec, held again where it is still the one at
// `place` (and its file still the one it made). Where it is not, it is closed, so that no socket
// listens that nobody answers. Read once, and gone from the environment after.
std::optional<HeldName> keptName(const Place& place) {
    const QByteArray given = qgetenv(kKeptNameVariable);
    if (given.isEmpty())
        return std::nullopt;
    qunsetenv(kKeptNameVariable);
    const QList<QByteArray> parts = given.split(' ');
    bool fdRead = false, inodeRead = false;
    const int fd = parts.size() == 2 ? parts[0].toInt(&fdRead) : -1;
    const unsigned long long inode = parts.size() == 2 ? parts[1].toULongLong(&inodeRead) : 0;
    if (!fdRead || !inodeRead || fd <= STDERR_FILENO)
        return std::nullopt;
    struct stat st {};
    const bool ours = listensAt(fd, place) &&
                      (place.path.empty() || (::lstat(place.path.c_str(), &st) == 0 && st.st_ino == inode));
    const bool resumed = qEnvironmentVariableIsSet("POSTERS_RESUME");
    if (!ours || !resumed) {
        struct stat any {};
        if (::fstat(fd, &any) == 0 && S_ISSOCK(any.st_mode))
            ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return HeldName{.fd = fd, .path = place.path, .inode = inode};
}

} // namespace

std::optional<ViewerAsked> askRunningViewer(const std::optional<std::string>& screen,
                                            const std::optional<std::string>& zoom,
                                            CompositorToken compositorToken) {
    ViewerAsked asked;
    const std::optional<std::string> key = displayKey();
    if (!key)
        return asked;
    // The socket file in the private folder; where there is none, or something else holds the
    // file's name, a name of the abstract namespace, which every start of this user finds alike.
    std::string why;
    const std::string folder = privateFolder(why);
    std::optional<Place> place;
    if (!folder.empty()) {
        const std::string path = folder + "/posters-" + *key + ".socket";
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode))
            why = path + " is not a socket";
        else if (!(place = fileAt(path)))
            why = path + " is too long a name for a socket";
    }
    if (!place)
        place = abstractNamed("posters-" + std::to_string(::getuid()) + "-" + *key);
    if (std::optional<HeldName> kept = keptName(*place)) {
        asked.name = std::move(*kept);
        return asked;
    }
    const QDeadlineTimer until(kAnswerMs);
    // On Wayland, what lets the running viewer's window come forward; asked for only where a socket is
    // there to take it.
    std::optional<std::string> token;
    bool tokenAsked = !key->starts_with("wayland-");
    int error = 0;
    // Two tries: a socket left behind is removed once, and a start racing this one may win the name.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!tokenAsked && (place->path.empty() || ::access(place->path.c_str(), F_OK) == 0)) {
            tokenAsked = true;
            if (const QByteArray given = qgetenv("XDG_ACTIVATION_TOKEN"); !given.isEmpty())
                token = given.toStdString();
            else if (!compositorToken)
                return std::nullopt; // nothing held: the name is still free, or another start's
            else
                token = compositorToken(kTokenMs);
        }
        switch (askRunning(*place, until, laterStartRequest(screen, zoom, token))) {
        case Reached::Answered:
            asked.handed = true;
            return asked;
        case Reached::Silent:
            asked.failure = "A viewer is running for this user and display but does not answer (" +
                            place->shown + "); end it, or wait a moment and start again";
            return asked;
        case Reached::Stranger:
            say("another user's program holds " + place->shown +
                ", where this user's viewer would be found: this one starts on its own");
            return asked;
        case Reached::NoneThere:
            break;
        }
        if (listenAt(*place, asked.name))
            return asked;
        error = errno;
        if (error != EADDRINUSE)
            break;
        // In use but nobody answered the connect: a socket left by a viewer that was killed.
        struct stat st {};
        if (!place->path.empty() && ::lstat(place->path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
            askRunning(*place, QDeadlineTimer(0)) == Reached::NoneThere)
            ::unlink(place->path.c_str());
    }
    say("cannot listen for later starts at " + place->shown + " (" + std::strerror(error) +
        (why.empty() ? "" : "; " + why) + "): a later start will be a viewer of its own");
    return asked;
}

void letGo(HeldName& name) {
    if (name.fd < 0)
        return;
    ::close(name.fd);
    // Only our own socket: a later viewer may have taken the name since.
    struct stat st {};
    if (!name.path.empty() && ::lstat(name.path.c_str(), &st) == 0 && st.st_ino == name.inode)
        ::unlink(name.path.c_str());
    name = {};
}

} // namespace forms
