// The numbered timers of a wizard's sheet, measured on its clock: each fires every period from when it was
// set until it is killed; setting a timer again restarts its period.
#pragma once

#include "WizardClock.h"

#include <chrono>
#include <map>
#include <vector>

namespace Wizard {

class SheetTimers {
public:
    explicit SheetTimers(const Clock& clock) : m_clock(clock) {}

    // Replaces a timer of the same number.
    void Set(int id, std::chrono::milliseconds period);
    void Kill(int id) { m_timers.erase(id); }
    bool IsSet(int id) const { return m_timers.count(id) != 0; }
    bool Any() const { return !m_timers.empty(); }

    // The timers whose time has come, by number; each fires once however late it is taken, and its next
    // period starts now.
    std::vector<int> TakeDue();

private:
    struct Timer {
        std::chrono::milliseconds period;
        TimePoint due;
    };
    const Clock& m_clock;
    std::map<int, Timer> m_timers;
};

}  // namespace Wizard
