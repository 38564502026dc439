// One viewer per user and display, the running viewer's side: it answers the later starts that
// connect to the socket its start took (oneviewer_ask.cpp, where the socket is and how a later start
// asks). Nothing waits for long: the running viewer reads a connection only as its bytes arrive.
#include "platform/forms/internal.h"

// Standard library
#include <cerrno>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// System
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// Qt
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

// Project
#include "laterstart.h"
#include "oneviewer.h"
#include "platform/forms/widgets.h"
#include "wayland.h"

namespace forms {

using namespace oneviewer;

namespace {

constexpr std::string_view kRequest = kFrontRequest;
// How long the running viewer keeps a connection that has not sent its line, and how many it keeps.
constexpr int kRequestMs = 1000;
constexpr std::size_t kMostConnections = 16;

// A later start's connection while it has not sent its whole line.
// Its notifier and timer go with deleteLater(): one of their signals may be what ends it.
struct Connection {
    int fd = -1;
    std::string got;
    QSocketNotifier* notifier = nullptr;
    QTimer* deadline = nullptr;
    ~Connection() {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        if (deadline) {
            deadline->stop();
            deadline->deleteLater();
        }
        ::close(fd);
    }
};

struct Listening {
    HeldName name;
    bool keep = false; // kept through a start afresh (keepNameForStartAfresh)
    QSocketNotifier* notifier = nullptr;
    std::string front; // the window that last had the focus
    std::deque<std::unique_ptr<Connection>> connections;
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

void comeForward(QWidget* w) {
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
}

// Asks for the keyboard for `w`. On Wayland the compositor gives it, and brings back a minimised
// window, only for the activation token a later start brought: Qt's Wayland platform asks with the one
// in XDG_ACTIVATION_TOKEN, and asks for none for a program that has no window with the focus.
void activate(QWidget* w, const std::optional<std::string>& token) {
    const bool withToken = token && QGuiApplication::platformName().startsWith("wayland");
    if (withToken)
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(*token));
    w->activateWindow();
    if (withToken)
        qunsetenv("XDG_ACTIVATION_TOKEN"); // the programs the shell opens are not given it
}

// True where a window came forward. A message over the windows is what the user must read: a
// failure's (its windows hidden meanwhile) comes forward alone; a notice that ends nothing (a
// document that could not be opened) comes forward in front of the window it was shown over.
bool bringForward(const std::optional<std::string>& token) {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
        FormImpl* f = frontWindow();
        QWidget* notice = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) && top->isVisible())
                notice = top;
        if (!f && !notice)
            return false; // ending: the later start goes on by itself
        if (f && notice)
            comeForward(f->widget);
        w = notice ? notice : f->widget.data();
    }
    comeForward(w);
    activate(w, token);
    return true;
}

void forget(Connection* c) {
    auto& all = g_listening.connections;
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->get() == c) {
            all.erase(it);
            return;
        }
}

// What arrived on a later start's connection, read as it comes: its line is answered once whole.
void readFrom(Connection* c) {
    char buffer[kLongestLine];
    const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        forget(c);
        return;
    }
    c->got.append(buffer, std::size_t(n));
    if (c->got.find('\n') == std::string::npos && c->got.size() < kLongestLine)
        return;
    const std::optional<LaterStartMove> move = laterStartMove(c->got);
    if (c->got == kRequest || move) {
        bool shown = false;
        fromToolkit([&] {
            auto& rt = Runtime::get();
            if (move && (move->screen || move->zoom) && rt.laterStart)
                rt.laterStart(move->screen, move->zoom);
            // Started afresh on the screen asked for: the later start is answered all the same.
            shown = rt.hasEnded || bringForward(move ? move->token : std::nullopt);
        });
        if (shown)
            writeAll(c->fd, kAnswer);
    }
    forget(c);
}

// Keeps a later start's connection until its line arrives or its time is up.
void take(int fd) {
    if (peerUid(fd) != long(::getuid())) {
        ::close(fd); // another user's program, on a name of the abstract namespace
        return;
    }
    auto& all = g_listening.connections;
    if (all.size() >= kMostConnections)
        forget(all.front().get());
    auto c = std::make_unique<Connection>();
    Connection* raw = c.get();
    c->fd = fd;
    c->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(c->notifier, &QSocketNotifier::activated, c->notifier, [raw] { readFrom(raw); });
    c->deadline = new QTimer;
    c->deadline->setSingleShot(true);
    QObject::connect(c->deadline, &QTimer::timeout, c->deadline, [raw] { forget(raw); });
    c->deadline->start(kRequestMs);
    all.push_back(std::move(c));
    readFrom(raw); // its line may be there already
}

// Every connection waiting in the queue, taken at once: none waits for another to send its line.
void accept() {
    for (;;) {
        const int fd = ::accept4(g_listening.name.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0)
            return;
        take(fd);
    }
}

} // namespace

bool handedToRunningViewer(const std::optional<std::string>& screen, const std::optional<std::string>& zoom) {
    return handedToRunningViewer(*askRunningViewer(screen, zoom, &compositorToken));
}

bool handedToRunningViewer(ViewerAsked asked) {
    if (asked.handed)
        return true;
    if (asked.failure)
        throw Failure(*asked.failure);
    if (asked.name.held() && !g_listening.name.held())
        g_listening.name = std::move(asked.name);
    else
        letGo(asked.name);
    return false;
}

void answerLaterStarts() {
    if (g_listening.name.fd < 0 || g_listening.notifier || !QCoreApplication::instance())
        return;
    g_listening.notifier = new QSocketNotifier(qintptr(g_listening.name.fd), QSocketNotifier::Read,
                                               QCoreApplication::instance());
    QObject::connect(g_listening.notifier, &QSocketNotifier::activated, g_listening.notifier,
                     [] { accept(); });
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
    if (g_listening.name.fd < 0)
        return;
    // Outside their signals, and maybe after the event loop: deleted at once.
    for (auto& c : g_listening.connections) {
        delete std::exchange(c->notifier, nullptr);
        delete std::exchange(c->deadline, nullptr);
    }
    g_listening.connections.clear();
    delete g_listening.notifier;
    g_listening.notifier = nullptr;
    // Kept for the start afresh: open and listening, later starts wait in its queue meanwhile.
    if (g_listening.keep)
        return;
    letGo(g_listening.name);
    g_listening = {};
}

void keepNameForStartAfresh() {
    g_listening.keep = true;
}

std::string keptNameForStartAfresh() {
    if (!g_listening.keep || g_listening.name.fd < 0)
        return {};
    // Left open across the new start's exec: the one descriptor that is.
    const int fd = g_listening.name.fd;
    if (const int flags = ::fcntl(fd, F_GETFD); flags < 0 || ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) != 0)
        return {};
    return std::to_string(fd) + " " + std::to_string(g_listening.name.inode);
}

} // namespace forms
