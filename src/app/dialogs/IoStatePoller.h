// The worker of the input/output-state dialog: on its timer, every 100 ms, it serves one grid row,
// alternately a row of the inputs and a row of the outputs, reading its parameter from the device and
// reporting the value, the row colours and the indicators through the observer.
//
// Inputs: the row read goes back to black and the next one turns green (the one read next time); then the
// model refreshes the input indicators. Outputs: the row read last time goes back to black, the row read
// now is green, and its indicator takes the value. A parameter whose changed flag is set is being edited:
// it is not read, and its row's neighbour is not recoloured. Rows without a parameter are left out; a side
// without rows is read nowhere.
//
// The dialog's writes (a counter's reset, an edited output) are handed to the worker, which makes them
// before its next read, right after the one on the line; what came of each goes back to the dialog's
// thread. So the dialog's thread never waits for a read, however slow the device answers, and never
// touches the line while the worker runs.
//
// The parameters are those of the polled-values tree, which the polling thread uses too: each exchange
// holds the application's exchange lock for itself alone, and the polling thread is held off for as long
// as the worker exists.
//
// Closing takes two passes: RequestClose tells the worker to stop; it ends once its tick has run out and
// the writes asked for before have been made, marks that it has ended and asks for the close again, and
// that second request is carried out.
#pragma once

#include "IndicatorField.h"
#include "IoStateObserver.h"
#include "IoStateWrites.h"

#include "calibration/ScanPause.h"
#include "model/AppContext.h"
#include "platform/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class DeviceLink;
class Parameter;

namespace BaseDevice {
class CBaseDevice;
}

namespace IoState {

// A grid row and the parameter of its first cell.
struct PolledRow {
    int row = 0;
    Parameter* parameter = nullptr;
};

// A write the dialog asks for: `write` is made on the worker's thread, between two reads; `done` then runs
// on the dialog's thread with what came of it.
struct WriteRequest {
    std::function<WriteOutcome(DeviceLink&)> write;
    std::function<void(const WriteOutcome&)> done;
};

class IoStatePoller {
public:
    static constexpr int kPeriodMs = 100;
    static constexpr std::uint32_t kPolledColour = 0x00B400;
    static constexpr std::uint32_t kIdleColour = 0x000000;

    // Rows without a parameter are dropped. The device model is asked at every tick (the application's
    // current one); without one the tick does nothing but move to the other side.
    IoStatePoller(DeviceLink& link, std::vector<PolledRow> inputs, std::vector<PolledRow> outputs,
                  IndicatorField& inputIndicators, IndicatorField& outputIndicators, IoStateObserver& observer,
                  int periodMs = kPeriodMs);
    // Stops the worker and waits for it, if it still runs.
    ~IoStatePoller();
    IoStatePoller(const IoStatePoller&) = delete;
    IoStatePoller& operator=(const IoStatePoller&) = delete;

    // Starts the thread: the first tick comes after 1 ms.
    void Start();
    // A closing action: true when the worker has ended (or never started), so the close is carried out now;
    // otherwise the worker is told to stop, and false.
    bool RequestClose();
    // The write goes to the worker, which makes it before its next read. While no worker runs, it is made
    // at once on the calling thread.
    void QueueWrite(WriteRequest request);
    bool HasEnded() const { return m_finished.IsSet(); }

    // One tick: the side whose turn it is, then the other side's turn. The thread runs it on its timer.
    void Tick();
    Side Turn() const { return m_turn; }

private:
    void Run();
    // The writes asked for so far, in their order. `last`: the worker takes none after them.
    void MakeQueuedWrites(bool last = false);
    void PollInput(BaseDevice::CBaseDevice& model);
    void PollOutput(BaseDevice::CBaseDevice& model);
    // Reads the parameter unless it is being edited; false when it is. `shown` is the text for its cell.
    bool Read(Parameter& parameter, std::string& shown);

    DeviceLink& m_link;
    std::vector<PolledRow> m_inputs;
    std::vector<PolledRow> m_outputs;
    IndicatorField& m_inputIndicators;
    IndicatorField& m_outputIndicators;
    IoStateObserver& m_observer;
    const int m_periodMs;
    ScanPause m_scanPause;
    // The worker exchanges the polled-values tree's own parameters: the view shows no polled result meanwhile.
    ScanResultHold m_scanHold{AppContext::Instance().m_scanResultQueue, AppContext::Instance().m_viewWindow};

    Side m_turn = Side::Inputs;
    std::size_t m_nextInput = 0;
    std::size_t m_nextOutput = 0;
    int m_lastOutputRow = -1;

    Event m_stop{Event::ResetMode::Manual, false};
    Event m_finished{Event::ResetMode::Manual, false};
    Event m_writesQueued{Event::ResetMode::Auto, false};
    std::mutex m_writesLock;
    std::deque<WriteRequest> m_writes;
    bool m_takingWrites = false;
    std::thread m_thread;
};

}  // namespace IoState
