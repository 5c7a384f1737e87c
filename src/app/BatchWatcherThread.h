// The batch watcher's thread: it waits until the batch command has ended (the batch-done event, set by
// the end of every bulk operation of a batch run) and then hands over to the user-interface thread, which
// unlocks the window's placement, closes it when the command line asked for that, and ends batch mode.
#pragma once

#include "platform/Event.h"

#include <functional>
#include <thread>

class BatchWatcherThread {
public:
    // `batchDone` outlives the watcher; `onBatchDone` runs on the watcher's thread and must only post.
    BatchWatcherThread(Event& batchDone, std::function<void()> onBatchDone);
    // Stops the wait when the batch has not ended, and joins.
    ~BatchWatcherThread();
    BatchWatcherThread(const BatchWatcherThread&) = delete;
    BatchWatcherThread& operator=(const BatchWatcherThread&) = delete;

    void Stop();

private:
    void Run();

    Event& m_batchDone;
    Event m_quit{Event::ResetMode::Manual, false};
    std::function<void()> m_onBatchDone;
    std::thread m_thread;
};
