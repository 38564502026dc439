/*
 * Creates faults that last as long as an object lives: a file that refuses to open for reading,
 * even for root, and a ceiling on address space. The constructors save the capability words or
 * limit they change and flag whether the change took, and the destructors put those back only if
 * it did. Linux keeps capabilities per thread, so an Unreadable must be destroyed on the thread
 * that made it.
 */
#include "faults.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace reliability {

namespace {

bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

constexpr unsigned bit(int cap) {
    return 1u << (cap % 32);
}

} // namespace

Unreadable::Unreadable(const QString& file) : m_file(file) {
    QFile::setPermissions(file, QFileDevice::Permissions());
    if (geteuid() == 0) {
        __user_cap_data_struct caps[2]{};
        if (capabilities(caps, false)) {
            m_saved[0] = caps[0].effective;
            m_saved[1] = caps[1].effective;
            // Both capabilities sit in word 0: numbers 1 and 2 clear masks 0x2 and 0x4. The
            // permitted set stays as it was, which lets the destructor raise them again.
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                caps[cap / 32].effective &= ~bit(cap);
            m_dropped = capabilities(caps, true);
        }
        if (!m_dropped)
            m_why = std::string("running as root and cannot drop CAP_DAC_OVERRIDE: ") + std::strerror(errno);
    }
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    // Only EACCES counts: a missing file also fails to open, but proves nothing about permissions.
    m_holds = fd < 0 && errno == EACCES;
    if (fd >= 0) {
        ::close(fd);
        if (m_why.empty())
            m_why = "the file still opens for reading without read permission";
    }
}

Unreadable::~Unreadable() {
    if (m_dropped) {
        __user_cap_data_struct caps[2]{};
        if (capabilities(caps, false)) {
            caps[0].effective = m_saved[0];
            caps[1].effective = m_saved[1];
            capabilities(caps, true);
        }
    }
    // Sets mode 0644, whatever the file had before.
    QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
}

MemoryCap::MemoryCap(long megabytes) {
#if defined(__SANITIZE_ADDRESS__)
    (void)megabytes;
#else
    if (megabytes <= 0)
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    m_previous = limit.rlim_cur;
    // What the process maps now, from /proc: the cap comes on top of it.
    unsigned long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const unsigned long now = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
    // Only the soft limit moves, so restoring it needs no privilege. With 50000 pages of 4096
    // bytes mapped and 512 megabytes asked, it becomes 204800000 + 536870912 = 741670912 bytes,
    // unless the hard limit is lower.
    limit.rlim_cur = std::min<unsigned long>(limit.rlim_max, now + (unsigned long)megabytes * 1024 * 1024);
    m_set = setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

MemoryCap::~MemoryCap() {
    if (!m_set)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = m_previous;
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace reliability
