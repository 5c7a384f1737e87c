#include "BatchWatcherThread.h"

#include <utility>

BatchWatcherThread::BatchWatcherThread(Event& batchDone, std::function<void()> onBatchDone)
    : m_batchDone(batchDone), m_onBatchDone(std::move(onBatchDone)), m_thread([this] { Run(); }) {}

BatchWatcherThread::~BatchWatcherThread() { Stop(); }

void BatchWatcherThread::Stop() {
    m_quit.Set();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void BatchWatcherThread::Run() {
    // The batch's end wins over a stop that comes at the same time.
    if (WaitAny({&m_batchDone, &m_quit}, -1) == 0 && m_onBatchDone) m_onBatchDone();
}
