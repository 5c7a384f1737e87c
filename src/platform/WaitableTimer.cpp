/*
 * Wraps a non-blocking timerfd on the monotonic clock, so changes of the system's time of day do
 * not shift the expiries. If the descriptor could not be created, Set returns false and Cancel
 * does nothing.
 */
#include "WaitableTimer.h"

#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
// 1500 ms becomes 1 s and 500000000 ns; the nanosecond part has to stay below one second.
timespec Millis(int ms) { return {ms / 1000, static_cast<long>(ms % 1000) * 1000000L}; }
}  // namespace

WaitableTimer::WaitableTimer() : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

WaitableTimer::~WaitableTimer() {
    if (m_fd >= 0) close(m_fd);
}

bool WaitableTimer::Set(int firstMs, int periodMs) {
    if (m_fd < 0) return false;
    itimerspec timing{};
    timing.it_value = Millis(firstMs > 0 ? firstMs : 1);  // a zero value would disarm the timer
    timing.it_interval = Millis(periodMs > 0 ? periodMs : 0);
    return timerfd_settime(m_fd, 0, &timing, nullptr) == 0;
}

void WaitableTimer::Cancel() {
    if (m_fd < 0) return;
    itimerspec off{};
    timerfd_settime(m_fd, 0, &off, nullptr);
    std::uint64_t expiries;
    [[maybe_unused]] ssize_t n = read(m_fd, &expiries, sizeof expiries);
}

bool WaitableTimer::Acquire() {
    std::uint64_t expiries;
    // One read takes all expiries counted so far, so periods missed by a slow waiter merge into
    // one signal.
    return read(m_fd, &expiries, sizeof expiries) == static_cast<ssize_t>(sizeof expiries);
}
