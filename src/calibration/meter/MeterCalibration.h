// The meter wizard's work without its widgets: the instruction of each step, the mode code that puts the
// meter into calibration mode, and what a polled reading of its mode word says about the step in hand.
// The model (a meter of the QVM family, or QVI-10) answers the questions; the device is asked through the
// wizard's device link.
#pragma once

#include "model/Parameter.h"

#include <optional>
#include <string>

class DeviceLink;

namespace BaseDevice {
class CDeviceQVM;
}

namespace Wizard {
struct Reading;
}

namespace CalibrationQVM {

class MeterCalibration {
public:
    // How long a step may take before the wizard gives up on it.
    static constexpr int kStepTimeLimitMs = 120000;

    enum class Answer { None, Failed, StepDone };

    MeterCalibration(DeviceLink& link, BaseDevice::CDeviceQVM& model);

    // The device's mode word, polled while a step waits.
    Parameter& ModeParameter() { return m_mode; }

    std::string StepText(int step) const;

    // The model's mode code into 'Mode'. When the device did not take it, the message of the error page:
    // the calibration cannot have begun, so there is nothing to wait for.
    std::optional<std::string> WriteModeCode();

    // Nothing for another parameter, a failed read, a value that is no integer ("%i") or a step not done; bit 0 of
    // the mode word is the device's failure, and it wins over a step that also reads as done.
    Answer Judge(const Wizard::Reading& reading, int step) const;

    // String 298, the message of a failed or timed-out step.
    static std::string FailureMessage();

private:
    DeviceLink& m_link;
    BaseDevice::CDeviceQVM& m_model;
    Parameter m_mode;
};

}  // namespace CalibrationQVM
