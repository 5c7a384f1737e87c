/*
 * Turns a meter's mode word into an answer for the waiting wizard step, and writes the code that
 * starts the calibration. The model supplies the step texts, the mode code and the test for a
 * finished step; the exchange and the parsing are done here. One parameter serves both directions:
 * WriteModeCode sends it, and the polled reading that Judge accepts is matched by the same name.
 */
#include "MeterCalibration.h"

#include "calibration/CalibrationLink.h"
#include "calibration/wizard/PollingReader.h"
#include "devices/modules/MeterModels.h"
#include "model/DeviceLink.h"
#include "model/Text.h"
#include "resources/StringTable.h"

namespace CalibrationQVM {

namespace {

constexpr const char* kModeName = "Mode";
constexpr int kStringFailure = 298;
constexpr std::uint32_t kFailureBit = 0x01;
constexpr const char* kModeWriteFailed = "Не удалось записать значение в параметр Mode.";

}  // namespace

MeterCalibration::MeterCalibration(DeviceLink& link, BaseDevice::CDeviceQVM& model)
    : m_link(link), m_model(model), m_mode(kModeName) {
    ShapeCommand(m_mode, {kModeName, "int", "", std::nullopt});
}

std::string MeterCalibration::StepText(int step) const {
    std::string text;
    return m_model.GetCalibrationStepText(text, step);
}

std::optional<std::string> MeterCalibration::WriteModeCode() {
    m_mode.m_value = Text::Format("%d", m_model.GetCalibrationModeCode());
    if (CalibrationLink(&m_link).Write(m_mode)) return std::nullopt;
    std::string message = kModeWriteFailed;
    if (!m_mode.m_errorText.empty()) message += "\r\n" + m_mode.m_errorText;
    return message;
}

MeterCalibration::Answer MeterCalibration::Judge(const Wizard::Reading& reading, int step) const {
    // A read that failed says nothing new: the wait goes on.
    if (reading.result != 0 || !Text::EqualsNoCase(reading.name, kModeName)) return Answer::None;
    const auto word = Text::ParseLeadingIntAuto(reading.value);
    if (!word) return Answer::None;
    const auto bits = static_cast<std::uint32_t>(*word);
    // The failure bit is tested before the model is asked: a word of 5 has bit 0 set and gives
    // Failed, whatever the model would say about its other bits.
    if (bits & kFailureBit) return Answer::Failed;
    return m_model.IsCalibrationStepDone(bits, step) ? Answer::StepDone : Answer::None;
}

std::string MeterCalibration::FailureMessage() { return Resources::String(kStringFailure); }

}  // namespace CalibrationQVM
