// The desktop's opener on Windows: the shell's own open verb (ShellExecuteEx), the program that the
// user's settings associate with the document's type, or the default web browser. It runs on a thread
// of its own, as starting a program may take a while, and what it cannot open comes as a notice.
#include "shell.h"

// Standard library
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// System
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

// Qt
#include <QDir>
#include <QFile>

namespace forms::opener {

namespace {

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
            ::SetEnvironmentVariableW(n.c_str(),
                                      value ? QString::fromStdString(*value).toStdWString().c_str() : nullptr);
        }
    }
    ~KeptVariables() {
        for (const auto& [name, value] : now)
            ::SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    }
};

int failureOf(DWORD error) {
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
        file.empty() ? t.toStdWString()
                     : QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(file))).toStdWString();
    listenFromThreads();
    std::thread([what, t] {
        const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        BOOL opened = FALSE;
        DWORD error = 0;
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
        }
        if (SUCCEEDED(com))
            ::CoUninitialize();
        if (!opened && error != ERROR_CANCELLED)
            noticeFromAnyThread(QStringLiteral("Cannot open %1: %2").arg(quoted(t), whyNotOpened(failureOf(error), t)));
    }).detach();
    return true;
}

} // namespace forms::opener

namespace forms {

namespace {

// An argument on a Windows command line, as the C runtime's parser reads it back.
std::wstring commandLineArgument(const std::wstring& a) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : a) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L'"';
}

} // namespace

// Windows runs no program afresh in its own process: the program starts itself again, with the same
// arguments and the state in POSTERS_RESUME, waits for it and ends with its status, so that whoever
// waits for this process (a shortcut's start, a deployment tool) sees the lesson's end.
std::string restartProgram(const std::vector<std::string>& arguments, const std::string& state) {
    std::wstring self(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
    if (n == 0 || n >= self.size())
        return "the viewer could not find its own file to start itself afresh";
    self.resize(n);
    std::wstring commandLine = commandLineArgument(self);
    for (const std::string& a : arguments)
        commandLine += L' ' + commandLineArgument(QString::fromLocal8Bit(a).toStdWString());
    const opener::KeptVariables kept;
    ::SetEnvironmentVariableW(L"POSTERS_RESUME", QString::fromStdString(state).toStdWString().c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    std::fflush(stdout);
    std::fflush(stderr);
    if (!::CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &started))
        return "the viewer could not start itself afresh (Windows error " + std::to_string(::GetLastError()) + ")";
    ::CloseHandle(started.hThread);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(started.hProcess, &status);
    std::exit(int(status));
}

} // namespace forms
