/*
 * Polls one voltage parameter through the shared polling reader and translates its raw readings
 * into an optional float for the report, together with the run number.
 */
#include "VoltageReader.h"

#include "model/Parameter.h"
#include "model/Text.h"

#include <cstring>

namespace CalibrationSG {

VoltageReader::VoltageReader(DeviceLink& link, Waitable* portAbort, std::chrono::milliseconds period)
    : m_reader(link, [this](Wizard::Reading reading) { Deliver(reading); }, portAbort, period) {}

void VoltageReader::Start(Parameter* voltage, Report report) {
    if (IsRunning() || !voltage) return;
    // Set while no thread runs; the thread only reads them.
    m_report = std::move(report);
    m_float = Text::EqualsNoCase(voltage->m_type, "float");
    // The reader keeps its list between runs; without this a restart would also poll the earlier
    // channel's voltage.
    m_reader.RemoveAllReadings();
    m_reader.AddReading({0, voltage});
    m_reader.Start();
}

void VoltageReader::Deliver(const Wizard::Reading& reading) const {
    // A non-zero result is a failed read and is reported as an empty value.
    if (reading.result != 0) {
        m_report(std::nullopt, reading.run);
    } else if (m_float && reading.rawFloat) {
        float millivolts;
        std::memcpy(&millivolts, reading.rawFloat->data(), sizeof millivolts);
        m_report(millivolts, reading.run);
    }
}

}  // namespace CalibrationSG
