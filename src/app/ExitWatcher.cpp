/*
 * Waits for whichever reason to exit comes first, turning SIGTERM and SIGINT into bytes in a pipe
 * so that they can be polled beside the application-exit descriptor. The constructor claims the
 * process-wide pipe and handlers through an atomic flag, and the destructor gives them back. A
 * watcher that could not claim them still waits for the two events.
 */
#include "ExitWatcher.h"

#include "platform/NamedSemaphore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The pipe of the watcher that holds the signals: the handler writes the signal number into it.
std::atomic<bool> g_signalsHeld{false};
int g_signalPipe[2] = {-1, -1};

extern "C" void OnExitSignal(int signal) {
    // The handler can interrupt code that is about to read errno after a failed call, so the value
    // is put back after write.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

ExitWatcher::ExitWatcher(Event& appExit, NamedSemaphore* externalEvent)
    : m_appExit(appExit), m_externalEvent(externalEvent) {
    bool expected = false;
    if (!g_signalsHeld.compare_exchange_strong(expected, true)) return;
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and the read in Wait
    // returns at once when the pipe is empty.
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_signalsHeld = false;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_previousTerm);
    sigaction(SIGINT, &action, &m_previousInt);
    m_holdsSignals = true;
}

ExitWatcher::~ExitWatcher() {
    if (!m_holdsSignals) return;
    // The old handlers return before the pipe closes, so a later signal does not write to a closed
    // or reused descriptor.
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    sigaction(SIGINT, &m_previousInt, nullptr);
    close(g_signalPipe[0]);
    close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
    g_signalsHeld = false;
}

ExitWatcher::Fired ExitWatcher::Wait(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // poll skips an entry whose descriptor is -1, so a watcher without the signals needs no
    // separate path.
    pollfd fds[2] = {{m_appExit.Fd(), POLLIN, 0}, {m_holdsSignals ? g_signalPipe[0] : -1, POLLIN, 0}};
    while (true) {
        if (m_appExit.IsSet()) return Fired::AppExit;
        if (m_externalEvent && m_externalEvent->Take()) return Fired::ExternalEvent;
        unsigned char number = 0;
        if (m_holdsSignals && read(g_signalPipe[0], &number, 1) == 1) {
            m_lastSignal = number;
            return Fired::Signal;
        }

        int wait = m_externalEvent ? kSemaphorePollMs : -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return Fired::TimedOut;
            // The shorter limit wins: with a semaphore and 120 ms left this polls for 50 ms, with
            // 30 ms left for 30. The loop then tests each source again, so revents is not read.
            wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
        }
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, wait) < 0 && errno != EINTR) {
            // A wait that cannot wait reports what it has, without spinning.
            if (timeoutMs >= 0) return Fired::TimedOut;
            usleep(kSemaphorePollMs * 1000);
        }
    }
}
