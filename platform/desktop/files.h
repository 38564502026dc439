// Files as the system gives them: the working directory, a picture's twin at twice the size, and a
// regular file opened without waiting on it. Names are the system's bytes, never decoded here.
// One file per platform behind it: files_posix.cpp, files_windows.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms::files {

// The working directory's absolute name, of whatever length; nothing where it cannot be had (removed,
// or a folder above it unreadable).
std::optional<std::string> currentFolder();

// What a name is, following links; `error` says why it could not be told (the system's words).
struct Status {
    enum Kind { Missing, Folder, File, Other, Unknown } kind = Missing;
    std::string error;
};
Status status(const std::string& path);

// Whether anything has that name, a link that leads nowhere included.
bool exists(const std::string& path);

// The names in a folder, without "." and ".."; nothing where it cannot be read.
std::optional<std::vector<std::string>> namesIn(const std::string& folder);

// Whether a name starts from a root: "/x"; on Windows also "C:/x", "C:\x" and "\\server\x".
bool isAbsolute(std::string_view path);

// A name as the system shows it to the user: with its own separator ('\\' on Windows).
std::string shown(std::string path);

// Makes the folder the working directory; false where it cannot.
bool changeFolder(const std::string& folder);

// "NAME@2x.EXT" for "NAME.EXT" (folders by '/' or '\'); "NAME@2x" where the name has no suffix.
std::string twinName(std::string_view path);

// A regular file, open for reading. A named pipe or a device is refused from its name before it is
// opened (an open or a read could wait for ever, or never end), and again from what was opened (the
// name may have been replaced in between).
class RegularFile {
public:
    // `why` says what is wrong after the file's name ("is a folder", "is a named pipe, not a regular
    // file", "cannot be read (...)"); `missing` where the name does not exist.
    static RegularFile open(const std::string& path);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    bool missing() const { return m_missing; }
    const std::string& why() const { return m_why; }
    int fd() const { return m_fd; }
    std::uint64_t size() const { return m_size; }

private:
    RegularFile() = default;
    int m_fd = -1;
    bool m_missing = false;
    std::uint64_t m_size = 0;
    std::string m_why;
};

} // namespace forms::files
