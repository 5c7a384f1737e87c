/*
 * Polls device parameters on a thread of its own. Start copies the listed parameters and gives the
 * copies to the thread, Run reads them in turn and passes each outcome to the callback, and Stop
 * signals and joins. The list and the run counter stay with the thread that calls Start and Stop,
 * so they need no lock.
 */
#include "PollingReader.h"

#include "model/DeviceLink.h"
#include "model/Parameter.h"

namespace Wizard {

namespace {

// A copy that exchanges as the parameter does and starts from its value.
std::unique_ptr<Parameter> PolledCopy(const Parameter& parameter) {
    auto copy = std::make_unique<Parameter>(parameter);
    copy->TakeExchangeSettings(parameter);
    copy->m_value = parameter.m_value;
    copy->m_errorText = parameter.m_errorText;
    return copy;
}

}  // namespace

PollingReader::PollingReader(DeviceLink& link, std::function<void(Reading)> deliver, Waitable* portAbort,
                             std::chrono::milliseconds pause)
    : m_link(link), m_deliver(std::move(deliver)), m_portAbort(portAbort), m_pause(pause) {}

PollingReader::~PollingReader() { Stop(); }

void PollingReader::AddReading(const CalibrationPH::CReading& record) { m_readings.push_back(record); }

void PollingReader::Start() {
    if (IsRunning()) return;
    std::vector<Polled> polled;
    for (const CalibrationPH::CReading& record : m_readings)
        if (record.parameter) polled.push_back({record, PolledCopy(*record.parameter)});
    // The event is manual-reset and stays set after a Stop; without this the new run would end
    // before its first read.
    m_stop.Reset();
    // The thread gets its number by value, so readings keep the number of their own run when a
    // later Start raises the counter.
    const unsigned run = ++m_run;
    m_thread = std::thread([this, run, polled = std::move(polled)]() mutable { Run(run, polled); });
}

void PollingReader::Stop() {
    if (!IsRunning()) return;
    m_stop.Set();
    // Joining also makes IsRunning false. A run ended by the port's abort still counts as running
    // until Stop is called, and Start does nothing before that.
    m_thread.join();
}

void PollingReader::Run(unsigned run, std::vector<Polled>& polled) {
    std::vector<Waitable*> ends{&m_stop};
    if (m_portAbort) ends.push_back(m_portAbort);
    const int pauseMs = static_cast<int>(m_pause.count());
    while (true) {
        for (Polled& p : polled) {
            if (m_stop.IsSet()) return;
            Parameter& copy = *p.copy;
            // A read that brings no float must not hand on the float of an earlier one.
            copy.m_rawFloat.reset();
            const int result = m_link.ReadParameterFromDevice(copy, false);
            m_deliver({p.record.field, p.record.parameter, copy.m_name, copy.m_value, copy.m_errorText, result,
                       copy.m_rawFloat, run});
        }
        // The pause doubles as the wait for an end: an index of 0 or more means an event was set.
        if (WaitAny(ends, pauseMs) >= 0) return;
    }
}

}  // namespace Wizard
