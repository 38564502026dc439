// Files on Windows: names are the program's narrow strings in the system's ANSI code page (as
// QFile::encodeName gives them there), opened through the wide API. A device (NUL, COM1, \\.\...) and
// a named pipe are refused from the name before anything is opened, and again from what was opened.
#include "files.h"

// Standard library
#include <algorithm>
#include <cctype>
#include <utility>

// System
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace forms::files {

namespace {

// Asks for the length first, then converts into a string of exactly that size. The input's length
// is given explicitly, so no terminating null is counted or written.
std::wstring wide(const std::string& text) {
    // The conversion call fails for a length of zero.
    if (text.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int n =
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The system's own words for an error, without the line break it ends them with.
std::string systemWords(DWORD error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW leaves text null when it has no words for the number; 5 would then read
    // "error 5". narrow() copies, so the buffer can be freed next.
    std::string words = text ? narrow(text) : "error " + std::to_string(error);
    ::LocalFree(text);
    // The full stop goes too, since cannotRead() puts the words in parentheses: "Access is
    // denied." gives "cannot be read (Access is denied)".
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.'))
        words.pop_back();
    return words;
}

std::string cannotRead(DWORD error) {
    return "cannot be read (" + systemWords(error) + ")";
}

// A name of the system's devices: \\.\ and \\?\GLOBALROOT paths, and the old DOS names (CON, NUL,
// COM1...) that name a device in every folder, with any suffix.
bool namesADevice(const std::string& path) {
    if (path.starts_with("\\\\.\\") || path.starts_with("//./"))
        return true;
    // The last part of the path, after a slash or a drive's colon: C:/x/nul.txt and C:nul both
    // come down to NUL through the steps below.
    std::string base =
        path.substr(path.find_last_of("/\\:") == std::string::npos ? 0 : path.find_last_of("/\\:") + 1);
    // Cut at the first dot, not the last, so that nul.tar.gz is NUL as well; then the spaces
    // before it go, as in "NUL .txt".
    base = base.substr(0, base.find('.'));
    while (!base.empty() && (base.back() == ' '))
        base.pop_back();
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices))
        return true;
    // COM1 to COM9 and LPT1 to LPT9; COM10 has five characters and COM0 is below the range, so
    // neither matches.
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
           base[3] <= '9';
}

// Compares in one case and with one kind of slash, so //./PIPE/x matches. Such a name also
// satisfies namesADevice(), which is why open() asks this one first: its message then says pipe.
bool namesAPipe(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::replace(lower.begin(), lower.end(), '/', '\\');
    return lower.starts_with("\\\\.\\pipe\\") || lower.starts_with("\\\\?\\pipe\\");
}

} // namespace

Status status(const std::string& path) {
    if (namesADevice(path) || namesAPipe(path))
        return {Status::Other, {}};
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &attributes)) {
        const DWORD error = ::GetLastError();
        // A name the system does not accept or a server it cannot find counts as nothing there;
        // other errors, such as access denied, give Unknown with the system's words.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
            error == ERROR_BAD_NETPATH)
            return {};
        return {Status::Unknown, systemWords(error)};
    }
    if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {Status::Folder, {}};
    return {Status::File, {}};
}

bool exists(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::vector<std::string>> namesIn(const std::string& folder) {
    // An empty folder is the current one: the pattern is then .\*, which matches every name in it.
    const std::wstring pattern = wide(folder.empty() ? std::string(".") : folder) + L"\\*";
    WIN32_FIND_DATAW found{};
    const HANDLE h = ::FindFirstFileW(pattern.c_str(), &found);
    // No match at all is an empty list; a folder that cannot be listed gives nullopt.
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(std::vector<std::string>())
                                                        : std::nullopt;
    std::vector<std::string> names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(narrow(name));
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
    return names;
}

bool isAbsolute(std::string_view path) {
    const auto slash = [](char c) { return c == '/' || c == '\\'; };
    if (!path.empty() && slash(path.front()))
        return true;
    // C:/x is absolute, C:x is not: it depends on the current folder of that drive.
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           slash(path[2]);
}

std::string shown(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool changeFolder(const std::string& folder) {
    return ::SetCurrentDirectoryW(wide(folder).c_str()) != 0;
}

std::optional<std::string> currentFolder() {
    // With no buffer the call returns the length needed, the terminating null included; the second
    // call returns it without: 9 and then 8 for C:\forms.
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    if (n == 0)
        return std::nullopt;
    std::wstring dir(n, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(n, dir.data());
    // The folder can change between the calls, and a longer one no longer fits: got is then not
    // below n.
    if (got == 0 || got >= n)
        return std::nullopt;
    dir.resize(got);
    std::string folder = narrow(dir);
    std::replace(folder.begin(), folder.end(), '\\', '/'); // as Qt and the rest of the program spell it
    return folder;
}

RegularFile RegularFile::open(const std::string& path) {
    RegularFile f;
    if (namesAPipe(path)) {
        f.m_why = "is a named pipe, not a regular file";
        return f;
    }
    if (namesADevice(path)) {
        f.m_why = "is a device, not a regular file";
        return f;
    }
    const std::wstring name = wide(path);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &attributes)) {
        const DWORD error = ::GetLastError();
        f.m_missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                      error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
        f.m_why = f.m_missing ? "does not exist" : cannotRead(error);
        return f;
    }
    if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        f.m_why = "is a folder";
        return f;
    }
    // Others may go on writing or removing it: the program only reads.
    const HANDLE h =
        ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        f.m_why = cannotRead(::GetLastError());
        return f;
    }
    const DWORD type = ::GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info{};
    // Checked on the open handle, since the name may lead elsewhere than it did above. The type
    // comes first, so the file information is asked for only of a disk file.
    if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        f.m_why = type == FILE_TYPE_PIPE   ? "is a named pipe, not a regular file"
                  : type == FILE_TYPE_CHAR ? "is a device, not a regular file"
                  : type == FILE_TYPE_DISK ? "is a folder"
                                           : "is not a regular file";
        ::CloseHandle(h);
        return f;
    }
    // On success the descriptor takes over the handle, and _close() closes both; on failure the
    // handle still has to be closed here. _O_BINARY keeps line ends and Ctrl-Z as they are in the
    // file.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        f.m_why = cannotRead(ERROR_TOO_MANY_OPEN_FILES);
        return f;
    }
    f.m_fd = fd;
    // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
    f.m_size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return f;
}

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::_close(m_fd);
}

// Only one object may close the descriptor: the source keeps -1, which its destructor skips.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_missing(other.m_missing), m_size(other.m_size),
      m_why(std::move(other.m_why)) {}

} // namespace forms::files
