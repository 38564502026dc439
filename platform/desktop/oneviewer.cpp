// One viewer per user and display: a local socket named after the display, in the user's own runtime
// folder. The first viewer listens on it; a later start connects, asks for the front window and ends
// (the asking side, which needs no window code, is oneviewer_ask.cpp).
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
#include "platform/desktop/oneviewer.h"
#include "platform/forms/widgets.h"

namespace forms {

using namespace oneviewer;

namespace {

struct Listening {
    int fd = -1;
    std::string path;
    ino_t inode = 0;
    QSocketNotifier* notifier = nullptr;
    std::string front; // the window that last had the focus
} g_listening;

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
    if (readLine(fd, 200) == kRequest) {
        bool shown = false;
        fromToolkit([&] { shown = bringForward(); });
        if (shown)
            writeAll(fd, kAnswer);
    }
    ::close(fd);
}

} // namespace

bool handedToRunningViewer() {
    const std::optional<std::string> path = socketPath();
    if (!path)
        return false;
    const std::optional<sockaddr_un> address = addressOf(*path);
    if (!address)
        return false;
    // Two tries: a socket left behind is removed once, and a start racing this one may win the name.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (askRunning(*address)) {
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
            ::stat(path->c_str(), &st);
            g_listening = {.fd = fd, .path = *path, .inode = st.st_ino};
            return false;
        }
        const int error = errno;
        ::close(fd);
        if (error != EADDRINUSE)
            return false;
        // In use but nobody answered the connect: a socket left by a viewer that was killed.
        struct stat st {};
        if (::lstat(path->c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
            askRunning(*address) == Reached::NoneThere)
            ::unlink(path->c_str());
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
