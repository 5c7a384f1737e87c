// The exit watcher's thread: it waits until the main window goes (the application-exit event), the
// calling program posts the external exit event, or SIGTERM or SIGINT arrives. Stopped from outside, it
// records exit status 205, stops the exchange in progress and then closes the main window without asking
// to save.
#pragma once

#include "ExitWatcher.h"

#include <functional>
#include <memory>
#include <thread>

class NamedSemaphore;

class ExitWatcherThread {
public:
    struct Hooks {
        std::function<void()> stopBatchWatcher;  // ends the batch watcher and waits for it
        std::function<void()> stopExchange;      // sets the device's stop event
        std::function<void()> closeMainWindow;   // asks the main window to close, without the save question
    };

    // Takes the signals at once (on the calling thread), then starts waiting.
    ExitWatcherThread(Event& appExit, NamedSemaphore* externalEvent, Hooks hooks);
    // Waits with a watcher made earlier, so a signal that came before the thread started is not lost.
    ExitWatcherThread(std::unique_ptr<ExitWatcher> watcher, Hooks hooks);
    // Joins; the application-exit event must be set by then, or the watcher must have fired.
    ~ExitWatcherThread();
    ExitWatcherThread(const ExitWatcherThread&) = delete;
    ExitWatcherThread& operator=(const ExitWatcherThread&) = delete;

    void Join();

private:
    void Run();

    std::unique_ptr<ExitWatcher> m_watcher;
    Hooks m_hooks;
    std::thread m_thread;
};
