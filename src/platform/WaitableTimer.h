// A periodic timer that can be waited on together with events (timerfd).
// It behaves as an auto-reset object: a wait that picks it takes the expiry.
#pragma once

#include "Event.h"

class WaitableTimer : public Waitable {
public:
    WaitableTimer();
    ~WaitableTimer() override;
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    // First expiry after firstMs, then every periodMs (0: once).
    bool Set(int firstMs, int periodMs);
    void Cancel();

    int Fd() const override { return m_fd; }
    bool Acquire() override;

private:
    int m_fd;
};
