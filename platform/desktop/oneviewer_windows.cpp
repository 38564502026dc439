// One viewer per user and session on Windows, the running viewer's side: it waits from the event loop
// on the pipe its start made, and answers the later starts that connect (oneviewer_ask_windows.cpp,
// where the pipe is and how a later start asks).
#include "platform/forms/internal.h"

// Standard library
#include <memory>
#include <optional>
#include <string>
#include <utility>

// System
#include <windows.h>

// Qt
#include <QApplication>
#include <QGuiApplication>
#include <QWinEventNotifier>
#include <QWindow>

// Project
#include "laterstart.h"
#include "oneviewer.h"
#include "platform/forms/widgets.h"

namespace forms {

using namespace oneviewer;

namespace {

constexpr std::string_view kRequest = kFrontRequest;

struct Listening {
    HeldName pipe;
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED connecting{};
    QWinEventNotifier* notifier = nullptr;
    std::string front; // the window that last had the focus
    explicit Listening(HeldName name) : pipe(std::move(name)) {}
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    ~Listening() {
        letGo(pipe);
        if (event)
            ::CloseHandle(event);
    }
};
std::unique_ptr<Listening> g_listening;

// Waits for the next start, from the event loop once it runs.
void acceptNext() {
    Listening& l = *g_listening;
    ::ResetEvent(l.event);
    l.connecting = OVERLAPPED{};
    l.connecting.hEvent = l.event;
    if (!::ConnectNamedPipe(l.pipe.pipe, &l.connecting)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PIPE_CONNECTED)
            ::SetEvent(l.event); // connected before the call
        else if (error != ERROR_IO_PENDING) {
            // The pipe cannot be waited on: later starts start after all.
            if (l.notifier) {
                l.notifier->setEnabled(false);
                l.notifier->deleteLater();
            }
            g_listening.reset();
        }
    }
}

// The window of the program that had the focus last, else any shown one that is no backdrop.
FormImpl* frontWindow() {
    auto& rt = Runtime::get();
    const auto usable = [](const FormImpl* f) {
        return f && f->state == State::Shown && f->widget && f->widget->isVisible() && !f->def->staysBehind;
    };
    if (const auto it = rt.forms.find(g_listening->front); it != rt.forms.end() && usable(it->second.get()))
        return it->second.get();
    for (auto& [name, f] : rt.forms)
        if (usable(f.get()))
            return f.get();
    return nullptr;
}

// True where a window came forward. A message box over the windows (a failure being reported) is
// what the user must see: it comes forward, not a window behind it.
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
    Listening& l = *g_listening;
    DWORD unused = 0;
    if (::GetOverlappedResult(l.pipe.pipe, &l.connecting, &unused, FALSE)) {
        // A later start sends its line at once; one that sends nothing holds the viewer a moment only.
        const std::string line = readLine(l.pipe.pipe, 200);
        const std::optional<LaterStartMove> move = laterStartMove(line);
        if (line == kRequest || move) {
            bool shown = false;
            fromToolkit([&] {
                auto& rt = Runtime::get();
                if (move && (move->screen || move->zoom) && rt.laterStart)
                    rt.laterStart(move->screen, move->zoom);
                // Started afresh on the screen asked for: the later start is answered all the same.
                shown = rt.hasEnded || bringForward();
            });
            if (shown && writeAll(l.pipe.pipe, kAnswer, 200))
                ::FlushFileBuffers(l.pipe.pipe);
        }
    }
    ::DisconnectNamedPipe(l.pipe.pipe);
    acceptNext();
}

} // namespace

bool handedToRunningViewer(const std::optional<std::string>& screen, const std::optional<std::string>& zoom) {
    return handedToRunningViewer(*askRunningViewer(screen, zoom, nullptr)); // no compositor to ask
}

bool handedToRunningViewer(ViewerAsked asked) {
    if (asked.handed)
        return true;
    if (asked.failure)
        throw Failure(*asked.failure);
    if (asked.name.held() && !g_listening) {
        g_listening = std::make_unique<Listening>(std::move(asked.name));
        acceptNext();
    } else {
        letGo(asked.name);
    }
    return false;
}

void answerLaterStarts() {
    if (!g_listening || g_listening->notifier || !QCoreApplication::instance())
        return;
    g_listening->notifier = new QWinEventNotifier(g_listening->event, QCoreApplication::instance());
    QObject::connect(g_listening->notifier, &QWinEventNotifier::activated, g_listening->notifier, [] {
        if (g_listening)
            answer();
    });
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, g_listening->notifier,
                     [](QWindow* window) {
                         if (!window || !g_listening)
                             return;
                         for (auto& [name, f] : Runtime::get().forms)
                             if (f->widget && f->widget->windowHandle() == window)
                                 g_listening->front = name;
                     });
}

// A start afresh on Windows is a new process that the old one waits for: the name is let go and
// taken again, as before.
void keepNameForStartAfresh() {}

void stopAnswering() {
    if (!g_listening)
        return;
    delete g_listening->notifier;
    ::CancelIoEx(g_listening->pipe.pipe, &g_listening->connecting);
    DWORD unused = 0;
    ::GetOverlappedResult(g_listening->pipe.pipe, &g_listening->connecting, &unused, TRUE);
    g_listening.reset(); // the pipe goes with its last handle
}

} // namespace forms
