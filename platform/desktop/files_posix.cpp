// Files on POSIX systems: names are the system's bytes.
#include "files.h"

// Standard library
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

// System
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace forms::files {

std::optional<std::string> currentFolder() {
    // getcwd() with no buffer allocates one of the length needed, also past PATH_MAX.
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd)
        return std::nullopt;
    return std::string(cwd.get());
}

namespace {

// What a file that is no regular file is, in words.
std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder";
    if (S_ISFIFO(mode))
        return "is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string cannotRead(int error) {
    return "cannot be read (" + std::string(std::strerror(error)) + ")";
}

} // namespace

Status status(const std::string& path) {
    struct stat st {};
    // stat() follows links, so a link whose target is gone gives ENOENT and the default Status,
    // while exists() below says true for it.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Status{} : Status{Status::Unknown, std::strerror(errno)};
    return {S_ISDIR(st.st_mode) ? Status::Folder : S_ISREG(st.st_mode) ? Status::File : Status::Other, {}};
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::vector<std::string>> namesIn(const std::string& folder) {
    // An empty folder means the current one. A folder that cannot be opened gives nullopt, one
    // without entries an empty list; the names come in the order the system gives them, unsorted.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                  &::closedir);
    if (!dir)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir.get()))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    return names;
}

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string shown(std::string path) {
    return path;
}

bool changeFolder(const std::string& folder) {
    return ::chdir(folder.c_str()) == 0;
}

RegularFile RegularFile::open(const std::string& path) {
    RegularFile f;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR counts as missing too: a.txt/b, where a.txt is a file, names nothing.
        f.m_missing = errno == ENOENT || errno == ENOTDIR;
        f.m_why = f.m_missing ? "does not exist" : cannotRead(errno);
        return f;
    }
    // Refused before the open, since opening a device can have effects of its own.
    if (!S_ISREG(st.st_mode)) {
        f.m_why = notRegular(st.st_mode);
        return f;
    }
    // The path may name something else by now: O_NONBLOCK keeps the open from waiting for a pipe's
    // writer, and O_NOCTTY keeps a terminal from becoming the process's controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        f.m_why = cannotRead(errno);
        return f;
    }
    // Asks the descriptor itself, not the path, so the type and size are those of the file that
    // will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        f.m_why = notRegular(st.st_mode);
        ::close(fd);
        return f;
    }
    // From here the object owns fd; each early return above leaves none open.
    f.m_fd = fd;
    f.m_size = std::uint64_t(st.st_size);
    return f;
}

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so that its destructor does not close the descriptor that moved
// here.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_missing(other.m_missing), m_size(other.m_size),
      m_why(std::move(other.m_why)) {}

} // namespace forms::files
