// Files as the system gives them: the working directory, a picture's twin at twice the size, and a
// regular file opened without waiting on it. Names are the system's bytes, never decoded here.
// Standard library and POSIX only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace forms::files {

// The working directory's absolute name, of whatever length; nothing where it cannot be had (removed,
// or a folder above it unreadable).
std::optional<std::string> currentFolder();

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
