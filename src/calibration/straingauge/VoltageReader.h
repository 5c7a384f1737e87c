// The voltage thread of the strain-gauge wizard: while a point page is shown it reads the channel's live
// voltage every 200 ms and reports each result (nothing when the read failed). It is the wizards' polling
// thread with one record: it reads a copy of the polled parameter, so the user-interface thread may show and
// update the tree's parameter meanwhile, and it stops cooperatively and is joined, never killed.
//
// The report is called on the thread; whoever receives it passes it on to its own thread.
#pragma once

#include "calibration/wizard/PollingReader.h"

#include <chrono>
#include <functional>
#include <optional>

class DeviceLink;
class Parameter;
class Waitable;

namespace CalibrationSG {

class VoltageReader {
public:
    // `run` tells the report of a run that has been stopped since (IsCurrent).
    using Report = std::function<void(std::optional<float> millivolts, unsigned run)>;

    explicit VoltageReader(DeviceLink& link, Waitable* portAbort = nullptr,
                           std::chrono::milliseconds period = Wizard::PollingReader::kPause);

    // Does nothing while a thread runs, or without a voltage parameter. A successful read that brings no
    // float (or a voltage that is no "float") reports nothing: the thread never reports a value it did not
    // read.
    void Start(Parameter* voltage, Report report);
    void Stop() { m_reader.Stop(); }
    bool IsRunning() const { return m_reader.IsRunning(); }
    bool IsCurrent(unsigned run) const { return m_reader.IsCurrent(run); }

private:
    void Deliver(const Wizard::Reading& reading) const;

    Report m_report;
    bool m_float = false;
    Wizard::PollingReader m_reader;
};

}  // namespace CalibrationSG
