/*
 * Keeps the signalled state in the counter of a non-blocking eventfd: a set makes it nonzero and
 * one read brings it back to zero, so several sets before a wait count as one signal. WaitAny
 * polls the descriptors of its objects, then lets the readable ones try Acquire in index order
 * until one succeeds. Wait is the same path with a single object.
 */
#include "Event.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

Event::Event(ResetMode mode, bool initiallySet) : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_mode(mode) {
    if (m_fd < 0) throw std::runtime_error("eventfd failed");
    if (initiallySet) Set();
}

Event::~Event() { close(m_fd); }

void Event::Set() {
    m_sets.fetch_add(1, std::memory_order_release);
    std::uint64_t one = 1;
    // The counter only overflows after 2^64 sets; a failed write leaves the event set anyway.
    [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
}

// Reading zeroes the counter whatever its value. On an event that is not set the read fails at
// once instead of blocking, so a needless reset changes nothing.
void Event::Reset() {
    std::uint64_t value;
    [[maybe_unused]] ssize_t n = read(m_fd, &value, sizeof value);
}

bool Event::IsSet() const {
    pollfd p{m_fd, POLLIN, 0};
    const bool set = poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    if (set) m_sets.load(std::memory_order_acquire);
    return set;
}

bool Event::Acquire() {
    m_sets.load(std::memory_order_acquire);
    if (m_mode == ResetMode::Manual) return true;
    // When one signal wakes several threads, one read succeeds and the others get false here
    // without blocking.
    std::uint64_t value;
    return read(m_fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

bool Event::Wait(int timeoutMs) { return WaitAny({this}, timeoutMs) == 0; }

int WaitAny(const std::vector<Waitable*>& objects, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::vector<pollfd> fds(objects.size());
    while (true) {
        for (std::size_t i = 0; i < objects.size(); ++i) fds[i] = {objects[i]->Fd(), POLLIN, 0};
        int wait = -1;
        if (timeoutMs >= 0) {
            // Worked out anew on every round, so an interrupted poll or a lost Acquire does not
            // prolong the wait: of 500 ms, an interruption after 200 leaves at most 300.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        int n = poll(fds.data(), fds.size(), wait);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n > 0) {
            for (std::size_t i = 0; i < fds.size(); ++i) {
                // Returning at the first success leaves the signals of later objects untouched for
                // the next wait.
                if ((fds[i].revents & POLLIN) && objects[i]->Acquire()) return static_cast<int>(i);
            }
        }
        if (timeoutMs >= 0 && Clock::now() >= deadline) return -1;
    }
}
