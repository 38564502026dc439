// The watchdog of faults.h: standard library only, on every platform.
#include "faults.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace reliability {

// Starts a thread that aborts the whole process once a full period of the given seconds passes
// without a feed.
Watchdog::Watchdog(std::string what, int seconds) : m_what(std::move(what)), m_seconds(seconds) {
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Comparing with this count tells a real feed from a spurious wakeup, which goes on
            // waiting towards the same deadline.
            const long fed = m_fed;
            if (m_wake.wait_for(lock, std::chrono::seconds(m_seconds),
                                [&] { return m_done || m_fed != fed; })) {
                if (m_done)
                    return;
                // A feed starts a full new period: with 5 seconds, one at second 4 moves the abort
                // to second 9.
                continue;
            }
            std::fprintf(stderr, "\nHANG: no progress for %d s while %s\n", m_seconds, m_what.c_str());
            std::fflush(stderr);
            std::abort();
        }
    });
}

Watchdog::~Watchdog() {
    {
        // The lock must end before the join, as the thread needs the mutex to wake and return.
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Watchdog::feed(const std::string& what) {
    {
        std::lock_guard lock(m_mutex);
        m_what = what;
        ++m_fed;
    }
    m_wake.notify_all();
}

} // namespace reliability
