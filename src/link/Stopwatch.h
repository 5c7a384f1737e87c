// Two stamps of the monotonic high-resolution clock: a start and a "now".
#pragma once

#include <chrono>

class Stopwatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit Stopwatch(bool start = false) {
        if (start) m_start = Clock::now();
    }
    void Now() { m_now = Clock::now(); }
    double ElapsedMs() const { return std::chrono::duration<double, std::milli>(m_now - m_start).count(); }

private:
    Clock::time_point m_start{};
    Clock::time_point m_now{};
};
