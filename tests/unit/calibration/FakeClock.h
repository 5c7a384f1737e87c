// A clock that stands still until the test moves it on.
#pragma once

#include "calibration/wizard/WizardClock.h"

class FakeClock : public Wizard::Clock {
public:
    Wizard::TimePoint Now() const override { return m_now; }
    void Advance(std::chrono::milliseconds by) { m_now += by; }

private:
    Wizard::TimePoint m_now{std::chrono::hours(1)};
};
