// One viewer per user and session on Windows: a named pipe named after the user and the session,
// that only this user can open, and of which there is one instance (no other program can take the
// name while the viewer holds it). The first viewer waits on it from the event loop; a later start
// connects, checks that the pipe is its own user's, asks for the front window and ends.
#include "platform/forms/internal.h"

// Standard library
#include <memory>
#include <optional>
#include <string>

// System
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

// Qt
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWinEventNotifier>
#include <QWindow>

// Project
#include "laterstart.h"
#include "platform/forms/widgets.h"

namespace forms {

namespace {

constexpr std::string_view kRequest = kFrontRequest;
constexpr std::string_view kAnswer = "ok\n";
// How long a later start waits for the running viewer's answer before it starts after all.
constexpr int kAnswerMs = 5000;

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : h(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (h != INVALID_HANDLE_VALUE && h != nullptr)
            ::CloseHandle(h);
        h = handle;
    }
    bool ok() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }
};

struct Listening {
    Handle pipe;
    Handle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OVERLAPPED connecting{};
    QWinEventNotifier* notifier = nullptr;
    std::string front; // the window that last had the focus
};
std::unique_ptr<Listening> g_listening;

// The user's SID as text ("S-1-5-21-..."); nothing where the system does not tell.
std::optional<std::wstring> userSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::nullopt;
    const Handle closer(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return std::nullopt;
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return std::nullopt;
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

// Where the windows go to no desktop of this session (Qt's offscreen platform, say), there is no
// viewer to bring forward.
bool onTheDesktop() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() || platform.startsWith("windows");
}

std::wstring pipeName(const std::wstring& sid) {
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return L"\\\\.\\pipe\\posters-" + sid + L"-" + std::to_wstring(session);
}

// Whether the pipe's owner is this user: a pipe of that name made by another user is not asked.
bool ownedByUs(HANDLE pipe, const std::wstring& sid) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                          nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    wchar_t* text = nullptr;
    const bool same = ::ConvertSidToStringSidW(owner, &text) && sid == text;
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return same;
}

// Waits for an overlapped read or write of `pipe` for at most `ms`; the bytes moved, or nothing.
std::optional<DWORD> finish(HANDLE pipe, OVERLAPPED& o, BOOL started, int ms) {
    DWORD moved = 0;
    if (!started && ::GetLastError() != ERROR_IO_PENDING)
        return std::nullopt;
    if (!started && ::WaitForSingleObject(o.hEvent, DWORD(ms)) != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe, &o);
        ::GetOverlappedResult(pipe, &o, &moved, TRUE);
        return std::nullopt;
    }
    if (!::GetOverlappedResult(pipe, &o, &moved, FALSE))
        return std::nullopt;
    return moved;
}

bool writeAll(HANDLE pipe, std::string_view text, int ms) {
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED o{};
    o.hEvent = event.h;
    const BOOL started = ::WriteFile(pipe, text.data(), DWORD(text.size()), nullptr, &o);
    const auto moved = finish(pipe, o, started, ms);
    return moved && *moved == text.size();
}

// Reads up to a newline, waiting at most `ms` in all.
std::string readLine(HANDLE pipe, int ms) {
    std::string got;
    const QDeadlineTimer until(ms);
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    while (got.find('\n') == std::string::npos && got.size() < 64) {
        char buffer[64];
        OVERLAPPED o{};
        o.hEvent = event.h;
        ::ResetEvent(event.h);
        const BOOL started = ::ReadFile(pipe, buffer, sizeof buffer, nullptr, &o);
        const auto n = finish(pipe, o, started, int(until.remainingTime()));
        if (!n || *n == 0)
            break;
        got.append(buffer, *n);
    }
    return got;
}

enum class Reached { Answered, Silent, NoneThere };

// Asks the viewer holding the pipe to bring its front window forward.
Reached askRunning(const std::wstring& name, const std::wstring& sid, std::string_view request) {
    for (QDeadlineTimer until(kAnswerMs);;) {
        Handle pipe(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                  nullptr));
        if (!pipe.ok()) {
            // Busy: the viewer is answering another start; it comes back to the pipe within moments.
            if (::GetLastError() == ERROR_PIPE_BUSY && !until.hasExpired() &&
                ::WaitNamedPipeW(name.c_str(), DWORD(std::max<qint64>(1, until.remainingTime()))))
                continue;
            return ::GetLastError() == ERROR_FILE_NOT_FOUND ? Reached::NoneThere : Reached::Silent;
        }
        if (!ownedByUs(pipe.h, sid))
            return Reached::Silent;
        // The viewer may bring its window to the front: this start is what the user just did.
        ULONG server = 0;
        if (::GetNamedPipeServerProcessId(pipe.h, &server))
            ::AllowSetForegroundWindow(server);
        if (!writeAll(pipe.h, request, kAnswerMs))
            return Reached::Silent;
        return readLine(pipe.h, kAnswerMs) == kAnswer ? Reached::Answered : Reached::Silent;
    }
}

// The pipe's one instance, open to this user alone, from this machine alone.
Handle makePipe(const std::wstring& name, const std::wstring& sid) {
    const std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                nullptr))
        return Handle();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    Handle pipe(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 64, 64, 0,
        &attributes));
    ::LocalFree(descriptor);
    return Handle(std::exchange(pipe.h, INVALID_HANDLE_VALUE));
}

// Waits for the next start, from the event loop once it runs.
void acceptNext() {
    Listening& l = *g_listening;
    ::ResetEvent(l.event.h);
    l.connecting = OVERLAPPED{};
    l.connecting.hEvent = l.event.h;
    if (!::ConnectNamedPipe(l.pipe.h, &l.connecting)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PIPE_CONNECTED)
            ::SetEvent(l.event.h); // connected before the call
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
    if (::GetOverlappedResult(l.pipe.h, &l.connecting, &unused, FALSE)) {
        // A later start sends its line at once; one that sends nothing holds the viewer a moment only.
        const std::string line = readLine(l.pipe.h, 200);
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
            if (shown && writeAll(l.pipe.h, kAnswer, 200))
                ::FlushFileBuffers(l.pipe.h);
        }
    }
    ::DisconnectNamedPipe(l.pipe.h);
    acceptNext();
}

} // namespace

bool handedToRunningViewer(const std::optional<std::string>& screen, const std::optional<std::string>& zoom) {
    if (!onTheDesktop())
        return false;
    const std::optional<std::wstring> sid = userSid();
    if (!sid)
        return false;
    const std::wstring name = pipeName(*sid);
    // Two tries: a start racing this one may take the name between the ask and the making.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (askRunning(name, *sid, laterStartRequest(screen, zoom))) {
        case Reached::Answered:
            return true;
        case Reached::Silent:
            return false; // a viewer that does not answer: this one starts, without the name
        case Reached::NoneThere:
            break;
        }
        Handle pipe = makePipe(name, *sid);
        if (pipe.ok()) {
            g_listening = std::make_unique<Listening>();
            g_listening->pipe.reset(std::exchange(pipe.h, INVALID_HANDLE_VALUE));
            acceptNext();
            return false;
        }
        if (::GetLastError() != ERROR_ACCESS_DENIED && ::GetLastError() != ERROR_PIPE_BUSY)
            return false;
    }
    return false;
}

void answerLaterStarts() {
    if (!g_listening || g_listening->notifier || !QCoreApplication::instance())
        return;
    g_listening->notifier = new QWinEventNotifier(g_listening->event.h, QCoreApplication::instance());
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

void stopAnswering() {
    if (!g_listening)
        return;
    delete g_listening->notifier;
    ::CancelIoEx(g_listening->pipe.h, &g_listening->connecting);
    DWORD unused = 0;
    ::GetOverlappedResult(g_listening->pipe.h, &g_listening->connecting, &unused, TRUE);
    g_listening.reset(); // the pipe goes with its last handle
}

} // namespace forms
