/*
 * Runs one unlimited wait on its own thread, then carries out the shutdown steps in a fixed order
 * through hooks that may be empty.
 */
#include "ExitWatcherThread.h"

#include "model/AppContext.h"
#include "model/ExitStatus.h"

#include <utility>

ExitWatcherThread::ExitWatcherThread(Event& appExit, NamedSemaphore* externalEvent, Hooks hooks)
    : ExitWatcherThread(std::make_unique<ExitWatcher>(appExit, externalEvent), std::move(hooks)) {}

// The thread must be the last member initialised, because Run uses the watcher and the hooks at
// once.
ExitWatcherThread::ExitWatcherThread(std::unique_ptr<ExitWatcher> watcher, Hooks hooks)
    : m_watcher(std::move(watcher)), m_hooks(std::move(hooks)), m_thread([this] { Run(); }) {}

ExitWatcherThread::~ExitWatcherThread() { Join(); }

void ExitWatcherThread::Join() {
    // The joinable test lets the destructor follow an explicit Join.
    if (m_thread.joinable()) m_thread.join();
}

void ExitWatcherThread::Run() {
    const ExitWatcher::Fired fired = m_watcher->Wait(-1);
    AppContext& app = AppContext::Instance();
    app.m_scanResultQueue.DeleteAll();
    if (m_hooks.stopBatchWatcher) m_hooks.stopBatchWatcher();
    if (fired == ExitWatcher::Fired::TimedOut) return;
    // After AppExit the window is already going, so the exit status is left alone and no close is
    // requested.
    const bool fromOutside = fired != ExitWatcher::Fired::AppExit;
    if (fromOutside) app.m_exitStatus = ExitStatus::Aborted;
    // The exchange stops before the window is asked to close, so the close does not wait behind it.
    if (m_hooks.stopExchange) m_hooks.stopExchange();
    if (fromOutside && m_hooks.closeMainWindow) m_hooks.closeMainWindow();
}
