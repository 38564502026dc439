// What the reliability tests share: a watchdog for hangs, and a way to make a file unreadable that
// holds for root too.
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace reliability {

// Aborts the whole test program, naming what it was doing, when `seconds` pass before the watchdog
// is destroyed or fed. A hang then shows as a failure with a name instead of a CI time-out.
class Watchdog {
public:
    Watchdog(std::string what, int seconds);
    ~Watchdog();
    void feed(const std::string& what); // starts the count again, now for `what`

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_what;
    int m_seconds;
    long m_fed = 0;
    bool m_done = false;
    std::thread m_thread;
};

// Takes away the file's read permission. As root, permissions are not checked unless the process
// gives up CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH: this object drops both from the effective set
// of the calling thread (the one that reads pictures) while it lives, and gives them back after.
class Unreadable {
public:
    explicit Unreadable(const QString& file);
    ~Unreadable();
    // Whether an open() for reading now really fails; where it does not, the fault cannot be made.
    bool holds() const { return m_holds; }
    std::string why() const { return m_why; }

private:
    QString m_file;
    bool m_dropped = false;
    bool m_holds = false;
    std::string m_why;
    unsigned m_saved[2] = {0, 0};
};

// Caps the address space at `megabytes` more than is in use now, while it lives (0: no cap). Not
// under AddressSanitizer, whose shadow memory needs the address space it reserves.
class MemoryCap {
public:
    explicit MemoryCap(long megabytes);
    ~MemoryCap();

private:
    bool m_set = false;
    unsigned long m_previous = 0;
};

} // namespace reliability
