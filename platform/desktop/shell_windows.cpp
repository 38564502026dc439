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
