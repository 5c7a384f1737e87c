/*
 * Keeps periodic timers by number and hands out those that are due.
 */
#include "SheetTimers.h"

namespace Wizard {

void SheetTimers::Set(int id, std::chrono::milliseconds period) { m_timers[id] = {period, m_clock.Now() + period}; }

std::vector<int> SheetTimers::TakeDue() {
    const TimePoint now = m_clock.Now();
    std::vector<int> due;
    for (auto& [id, timer] : m_timers) {
        if (timer.due > now) continue;
        due.push_back(id);
        // Missed periods are dropped: a 500 ms timer due at 1000 but taken at 1700 is next due at
        // 2200.
        timer.due = now + timer.period;
    }
    return due;
}

}  // namespace Wizard
