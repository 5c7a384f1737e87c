// The time of the wizards' time limits. The sheets measure their timers on a clock they are given, so a
// test can move time on at will instead of waiting for two minutes to pass.
#pragma once

#include <chrono>

namespace Wizard {

using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
};

// The monotonic clock of the system.
class SteadyClock : public Clock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    static const SteadyClock& Instance() {
        static const SteadyClock clock;
        return clock;
    }
};

}  // namespace Wizard
