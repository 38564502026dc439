// One viewer per user and session on Windows, the asking side (oneviewer.h): a named pipe named
// after the user and the session, that only this user can open, and of which there is one instance
// (no other program can take the name while the viewer holds it). A later start connects, checks
// that the pipe is its own user's, asks for the front window and ends; the first start makes the
// pipe, and its windows answer on it (oneviewer_windows.cpp).
#include "oneviewer.h"

// Standard library
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

// System
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

// Qt
#include <QByteArray>
#include <QDeadlineTimer>

// Project
#include "laterstart.h"

namespace forms {

namespace oneviewer {

namespace {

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

} // namespace

bool writeAll(void* pipe, std::string_view text, int ms) {
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED o{};
    o.hEvent = event.h;
    const BOOL started = ::WriteFile(pipe, text.data(), DWORD(text.size()), nullptr, &o);
    const auto moved = finish(pipe, o, started, ms);
    return moved && *moved == text.size();
}

std::string readLine(void* pipe, int ms) {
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

} // namespace oneviewer

using namespace oneviewer;

namespace {

constexpr std::string_view kRequest = kFrontRequest;
// How long a later start waits for the running viewer's answer before it starts after all.
constexpr int kAnswerMs = 5000;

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

} // namespace

std::optional<ViewerAsked> askRunningViewer(const std::optional<std::string>& screen,
                                            const std::optional<std::string>& zoom, CompositorToken) {
    ViewerAsked asked;
    if (!onTheDesktop())
        return asked;
    const std::optional<std::wstring> sid = userSid();
    if (!sid)
        return asked;
    const std::wstring name = pipeName(*sid);
    // Two tries: a start racing this one may take the name between the ask and the making.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (askRunning(name, *sid, laterStartRequest(screen, zoom))) {
        case Reached::Answered:
            asked.handed = true;
            return asked;
        case Reached::Silent:
            return asked; // a viewer that does not answer: this one starts, without the name
        case Reached::NoneThere:
            break;
        }
        Handle pipe = makePipe(name, *sid);
        if (pipe.ok()) {
            asked.name.pipe = std::exchange(pipe.h, INVALID_HANDLE_VALUE);
            return asked;
        }
        if (::GetLastError() != ERROR_ACCESS_DENIED && ::GetLastError() != ERROR_PIPE_BUSY)
            return asked;
    }
    return asked;
}

void letGo(HeldName& name) {
    if (name.pipe && name.pipe != INVALID_HANDLE_VALUE)
        ::CloseHandle(name.pipe); // the pipe goes with its last handle
    name = {};
}

} // namespace forms
