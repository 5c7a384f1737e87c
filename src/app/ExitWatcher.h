// The waiting part of the exit watcher: waits until the application-exit event is set (the main window
// is going), the external exit event is posted, or SIGTERM or SIGINT arrives, and says which. The Qt
// application runs it on its watcher thread and acts on the answer (exit status 205, close, stop the
// exchange).
//
// The signals reach the watcher through a pipe written by their handlers, so they are handled on the
// watcher's thread like the events, never inside a handler.
#pragma once

#include "platform/Event.h"

#include <signal.h>

class NamedSemaphore;

class ExitWatcher {
public:
    enum class Fired { AppExit, ExternalEvent, Signal, TimedOut };

    // Installs the handlers of SIGTERM and SIGINT (the previous ones come back when the watcher is
    // destroyed). One watcher at a time holds the signals; another one made meanwhile waits without them.
    // `externalEvent` may be null.
    ExitWatcher(Event& appExit, NamedSemaphore* externalEvent);
    ~ExitWatcher();
    ExitWatcher(const ExitWatcher&) = delete;
    ExitWatcher& operator=(const ExitWatcher&) = delete;

    // Waits up to timeoutMs (-1: without limit). When several have fired, the first in the order of
    // Fired is reported; the external event's post is taken when it is reported. A named semaphore cannot
    // be polled together with descriptors, so it is looked at every kSemaphorePollMs while the wait goes on.
    Fired Wait(int timeoutMs = -1);

    // The signal that a Wait reported last (0 before any).
    int LastSignal() const { return m_lastSignal; }
    bool HoldsSignals() const { return m_holdsSignals; }

    static constexpr int kSemaphorePollMs = 50;

private:
    Event& m_appExit;
    NamedSemaphore* m_externalEvent;
    bool m_holdsSignals = false;
    int m_lastSignal = 0;
    struct sigaction m_previousTerm {};
    struct sigaction m_previousInt {};
};
