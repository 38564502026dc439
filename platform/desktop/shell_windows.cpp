// The desktop's opener on Windows: the shell's own open verb (ShellExecuteEx), the program that the
// user's settings associate with the document's type, or the default web browser. It runs on a thread
// of its own, as starting a program may take a while, and what it cannot open comes as a notice.
#include "shell.h"

// Standard library
#include <mutex>
#include <thread>
#include <vector>

// System
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include "platform/forms.h"

// Qt
#include <QDir>
#include <QFile>

namespace forms::opener {

// The kept variables are set as they were for the time of a start, as the program started inherits
// the environment there is then; one start at a time.
std::mutex g_starting;

struct KeptVariables {
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> now;

    KeptVariables() {
        for (const auto& [name, value] : keptFromOpenedPrograms()) {
            const std::wstring n = QString::fromStdString(name).toStdWString();
            const DWORD size = ::GetEnvironmentVariableW(n.c_str(), nullptr, 0);
            std::optional<std::wstring> current;
            if (size > 0) {
                std::wstring v(size, L'\0');
                v.resize(::GetEnvironmentVariableW(n.c_str(), v.data(), size));
                current = v;
            }
            now.emplace_back(n, current);
            ::SetEnvironmentVariableW(n.c_str(), value ? QString::fromStdString(*value).toStdWString().c_str()
                                                       : nullptr);
        }
    }
    ~KeptVariables() {
        for (const auto& [name, value] : now)
            ::SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    }
};

namespace {

// The shell says why by its last error and, as of old, by the instance value it gives back.
int failureOf(DWORD error, std::intptr_t instance) {
    if (instance == SE_ERR_NOASSOC || instance == SE_ERR_ASSOCINCOMPLETE)
        return kNoProgram;
    if (instance == SE_ERR_FNF || instance == SE_ERR_PNF)
        return kNoSuchFile;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return kNoSuchFile;
    case ERROR_NO_ASSOCIATION:
        return kNoProgram;
    default:
        return kProgramFailed;
    }
}

} // namespace

bool handToDesktop(const QString& t, std::string_view, const std::string& file) {
    // A document by its path with the system's separator, as Explorer would hand it over.
    const std::wstring what =
        file.empty()
            ? t.toStdWString()
            : QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(file))).toStdWString();
    listenFromThreads();
    std::thread([what, t] {
        const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        BOOL opened = FALSE;
        DWORD error = 0;
        std::intptr_t instance = 0;
        {
            std::lock_guard lock(g_starting);
            const KeptVariables kept;
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof info;
            // No dialog of the shell's own (it would ask which program to use): the notice says it.
            info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
            info.lpFile = what.c_str();
            info.nShow = SW_SHOWNORMAL;
            opened = ::ShellExecuteExW(&info);
            error = opened ? 0 : ::GetLastError();
            instance = reinterpret_cast<std::intptr_t>(info.hInstApp);
        }
        if (SUCCEEDED(com))
            ::CoUninitialize();
        if (!opened && error != ERROR_CANCELLED)
            noticeFromAnyThread(QStringLiteral("Cannot open %1: %2")
                                    .arg(quoted(t), whyNotOpened(failureOf(error, instance), t)));
    }).detach();
    return true;
}

} // namespace forms::opener

namespace forms {

namespace {

// One argument as the C runtime's command-line parsing reads it back (CommandLineToArgvW's rules).
std::wstring quotedArgument(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return a;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

} // namespace

// Windows has no way to run another program in the same process: the viewer starts itself afresh
// as a new process (its windows and its one-viewer pipe are gone by then), waits for it and ends
// with its status, so that whoever waits for the viewer still gets the lesson's end.
std::string restartProgram(const std::vector<std::string>& arguments, const std::string& state) {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
        if (n == 0)
            return "the viewer could not find its own program file";
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    std::wstring line = quotedArgument(self);
    for (const std::string& a : arguments)
        line += L" " + quotedArgument(QString::fromLocal8Bit(a.data(), qsizetype(a.size())).toStdWString());
    PROCESS_INFORMATION child{};
    DWORD error = 0;
    {
        std::lock_guard lock(opener::g_starting);
        const opener::KeptVariables kept;
        ::SetEnvironmentVariableW(L"POSTERS_RESUME", QString::fromStdString(state).toStdWString().c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::fflush(stdout);
        std::fflush(stderr);
        if (!::CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &child))
            error = ::GetLastError();
        ::SetEnvironmentVariableW(L"POSTERS_RESUME", nullptr);
    }
    if (error)
        return "the viewer could not start itself afresh (error " + std::to_string(error) + ")";
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::ExitProcess(status);
}

} // namespace forms
