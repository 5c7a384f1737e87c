// The voltage thread of the strain-gauge wizard: while a point page is shown it reads the channel's live
// voltage every 200 ms and reports each result (nothing when the read failed). It reads copies of the
// polled parameter, so the user-interface thread may show and update the tree's parameter meanwhile.
//
// The report is called on the thread; whoever receives it passes it on to its own thread. Stop wakes the
// pause and joins: a read on the line ends within its answer time-out, so the thread is never killed and
// never leaves a lock of the device link held.
#pragma once

#include "calibration/CalibrationLink.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class Parameter;

namespace CalibrationSG {

class VoltageReader {
public:
    using Report = std::function<void(std::optional<float> millivolts)>;

    explicit VoltageReader(std::chrono::milliseconds period = std::chrono::milliseconds(200));
    ~VoltageReader();
    VoltageReader(const VoltageReader&) = delete;
    VoltageReader& operator=(const VoltageReader&) = delete;

    // Does nothing while a thread runs, or without a voltage parameter. A successful read that brings no
    // float reports nothing: the thread never reports a value it did not read.
    void Start(CalibrationLink link, const Parameter* voltage, Report report);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(CalibrationLink link, std::shared_ptr<const Parameter> voltage, Report report);

    std::chrono::milliseconds m_period;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace CalibrationSG
