/*
 * Runs the thread that reads the grid rows in turn and makes the dialog's writes between reads.
 * Run waits for the stop event, queued writes or the timer, and hands over to MakeQueuedWrites or
 * Tick. Device exchanges take the application's exchange lock, while the write queue has a lock of
 * its own, so queueing does not wait for the line. Results leave through the observer. On stop,
 * the remaining writes are made before the end is marked and the close is posted.
 */
#include "IoStatePoller.h"

#include "devices/BaseDevice.h"
#include "model/AppContext.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "platform/WaitableTimer.h"

#include <algorithm>
#include <mutex>

namespace IoState {

namespace {

constexpr int kFirstTickMs = 1;

// The remaining rows keep their grid row number: if row 1 of 0, 1, 2 has no parameter, positions 0
// and 1 stand for rows 0 and 2. Colours and values must therefore go by PolledRow::row, not by
// position.
std::vector<PolledRow> WithParameters(std::vector<PolledRow> rows) {
    std::erase_if(rows, [](const PolledRow& r) { return r.parameter == nullptr; });
    return rows;
}

BaseDevice::CBaseDevice* CurrentModel() {
    return BaseDevice::CBaseDevice::Of(AppContext::Instance().m_currentDevice.load());
}

// The lock is recursive, so code called while it is held may take it again on the same thread.
std::recursive_mutex& ExchangeLock() { return AppContext::Instance().m_deviceLock; }

}  // namespace

IoStatePoller::IoStatePoller(DeviceLink& link, std::vector<PolledRow> inputs, std::vector<PolledRow> outputs,
                             IndicatorField& inputIndicators, IndicatorField& outputIndicators,
                             IoStateObserver& observer, int periodMs)
    : m_link(link),
      m_inputs(WithParameters(std::move(inputs))),
      m_outputs(WithParameters(std::move(outputs))),
      m_inputIndicators(inputIndicators),
      m_outputIndicators(outputIndicators),
      m_observer(observer),
      m_periodMs(periodMs) {
    // The polling thread is held off now; a polled read it began before has ended once the exchange lock
    // can be had.
    std::lock_guard pollEnded(ExchangeLock());
}

// The thread uses the members, so it is joined before they go. A worker that was never started has
// nothing to join.
IoStatePoller::~IoStatePoller() {
    if (m_thread.joinable()) {
        m_stop.Set();
        m_thread.join();
    }
}

void IoStatePoller::Start() {
    if (m_thread.joinable()) return;
    {
        std::lock_guard hold(m_writesLock);
        // Set before the thread exists, so that a write asked for right after Start is queued and
        // not made on the caller's thread.
        m_takingWrites = true;
    }
    m_thread = std::thread([this] { Run(); });
}

bool IoStatePoller::RequestClose() {
    if (HasEnded() || !m_thread.joinable()) return true;
    m_stop.Set();
    return false;
}

void IoStatePoller::QueueWrite(WriteRequest request) {
    {
        std::lock_guard hold(m_writesLock);
        // The test and the push share one lock with the final swap in MakeQueuedWrites, so no
        // write can enter the queue after it was emptied for the last time.
        if (m_takingWrites) {
            m_writes.push_back(std::move(request));
            m_writesQueued.Set();
            return;
        }
    }
    // Reached before Start or after the last swap; made outside the queue lock, on the caller's
    // thread.
    request.done(request.write(m_link));
}

void IoStatePoller::MakeQueuedWrites(bool last) {
    std::deque<WriteRequest> writes;
    {
        std::lock_guard hold(m_writesLock);
        // Taking the whole queue at once frees the lock before the slow device writes, so the
        // dialog can go on queueing meanwhile.
        writes.swap(m_writes);
        if (last) m_takingWrites = false;
    }
    for (WriteRequest& request : writes) {
        WriteOutcome outcome = request.write(m_link);
        m_observer.RunOnDialogThread(
            [done = std::move(request.done), outcome = std::move(outcome)] { done(outcome); });
    }
}

void IoStatePoller::Run() {
    WaitableTimer timer;
    timer.Set(kFirstTickMs, m_periodMs);
    while (true) {
        // The result is the position in this list: 0 stop, 1 writes, 2 timer. Reordering the list
        // means changing the tests below.
        const int woken = WaitAny({&m_stop, &m_writesQueued, &timer}, -1);
        if (woken == 0) break;
        if (woken == 1) MakeQueuedWrites();
        else Tick();
    }
    timer.Cancel();
    // What the engineer asked for before the close is still made; its outcome comes before the close.
    MakeQueuedWrites(true);
    // Marked before the close is posted, so that the second RequestClose finds the worker ended
    // and returns true.
    m_finished.Set();
    m_observer.PostClose();
}

void IoStatePoller::Tick() {
    if (BaseDevice::CBaseDevice* model = CurrentModel()) {
        if (m_turn == Side::Inputs)
            PollInput(*model);
        else
            PollOutput(*model);
    }
    // The turn changes even without a model or rows. A side is thus served on every second tick:
    // at 100 ms, five rows take 5 × 200 ms = 1 s to go round.
    m_turn = m_turn == Side::Inputs ? Side::Outputs : Side::Inputs;
}

// The caller holds the exchange lock. An error text takes precedence over the value; on false,
// `shown` is left untouched.
bool IoStatePoller::Read(Parameter& parameter, std::string& shown) {
    if (parameter.m_changed) return false;
    m_link.ReadParameterFromDevice(parameter, false);
    shown = parameter.m_errorText.empty() ? parameter.m_value : parameter.m_errorText;
    return true;
}

void IoStatePoller::PollInput(BaseDevice::CBaseDevice& model) {
    if (!model.HasInputs() || m_inputs.empty()) return;
    const PolledRow current = m_inputs[m_nextInput];
    std::string shown;
    bool read;
    {
        std::lock_guard exchange(ExchangeLock());
        read = Read(*current.parameter, shown);
    }
    if (read) m_observer.ShowValue(Side::Inputs, current.row, shown);
    // Back to idle before the next row is coloured: with a single row both calls hit the same row,
    // and it must end up in the polled colour.
    m_observer.SetRowColour(Side::Inputs, current.row, kIdleColour);
    // Moves on even if the row is being edited, so an edit does not hold up the others; after the
    // last row it wraps to 0.
    m_nextInput = (m_nextInput + 1) % m_inputs.size();
    if (read) m_observer.SetRowColour(Side::Inputs, m_inputs[m_nextInput].row, kPolledColour);
    // Taken anew, so the lock is free while the observer is told about the row.
    std::lock_guard exchange(ExchangeLock());
    model.RefreshInputIndicators(m_inputIndicators);
}

void IoStatePoller::PollOutput(BaseDevice::CBaseDevice& model) {
    if (!model.HasOutputs() || m_outputs.empty()) return;
    if (m_lastOutputRow >= 0) m_observer.SetRowColour(Side::Outputs, m_lastOutputRow, kIdleColour);
    const PolledRow current = m_outputs[m_nextOutput];
    m_lastOutputRow = current.row;
    // Advanced before the early return below, so a row being edited is passed over and not retried
    // on each turn.
    m_nextOutput = (m_nextOutput + 1) % m_outputs.size();
    std::string shown;
    bool redraw = false;
    {
        std::lock_guard exchange(ExchangeLock());
        // Checked under the lock that the writes hold when they clear the flag.
        if (current.parameter->m_changed) return;
        m_observer.SetRowColour(Side::Outputs, current.row, kPolledColour);
        Read(*current.parameter, shown);
        const Parameter& p = *current.parameter;
        // Indicators are numbered by grid row; a row past the last indicator has none to update.
        if (current.row < m_outputIndicators.IndicatorCount() && p.m_value != m_outputIndicators.IndicatorText(current.row)) {
            m_outputIndicators.SetIndicatorText(current.row, p.m_errorText.empty() ? p.m_value : std::string());
            redraw = true;
        }
    }
    m_observer.ShowValue(Side::Outputs, current.row, shown);
    if (redraw) m_outputIndicators.RedrawIndicator(current.row);
}

}  // namespace IoState
