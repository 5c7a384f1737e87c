// The models of the meters (QVM-01 to QVM-03) and of the input module QVI-10, which the step-by-step
// meter wizard calibrates: the instruction of each step, the mode code the wizard writes before it starts,
// and the test that tells from the device's mode word that a step is done. No factory of the program
// makes them.
#pragma once

#include "devices/BaseDevice.h"

#include <cstdint>

namespace BaseDevice {

class CDeviceQVM : public CBaseDevice {
public:
    static const DeviceClass classCDeviceQVM;
    const DeviceClass& GetRuntimeClass() const override { return classCDeviceQVM; }

    // Every meter opens the meter wizard, has a polled-values tree and takes its answer delay as a
    // network parameter.
    bool CanCalibrate() const override { return true; }
    bool IsNetworkParam(const std::string& name) const override { return IsNetworkParamOrAnswerDelay(name); }
    bool HasScannersTree() const override { return true; }

    // Replaces `text` with the instruction of `step` when the model has one; otherwise leaves it as it
    // is. Returns `text`.
    virtual std::string& GetCalibrationStepText(std::string& text, int step) = 0;
    // Written to the device's "Mode" before a calibration.
    virtual int GetCalibrationModeCode() const { return 16; }
    // Whether the mode word read from the device says that `step` is done.
    virtual bool IsCalibrationStepDone(std::uint32_t /*modeWord*/, int /*step*/) const { return false; }
    // "APLY" with the meter's apply number of the settings, the model's apply parameter; null when the
    // number is not set (the user has been told and nothing is sent).
    Parameter* GetApplyCommandParameter();

protected:
    using CBaseDevice::CBaseDevice;
    // The meter wizard with 3 calibration steps, or 4 with its third-step page.
    int OpenMeterWizard(int steps);
};

// Voltage and current.
class CQVM01 : public CDeviceQVM {
public:
    explicit CQVM01(DocumentAccess* document = nullptr) : CDeviceQVM(document) {}
    static const DeviceClass classCQVM01;
    const DeviceClass& GetRuntimeClass() const override { return classCQVM01; }

    int Calibrate() override { return OpenMeterWizard(3); }
    std::string& GetCalibrationStepText(std::string& text, int step) override;
    int GetCalibrationModeCode() const override { return 256; }
    bool IsCalibrationStepDone(std::uint32_t modeWord, int step) const override;
};

// Three-phase power: its instructions name the calibration points the device holds.
class CQVM02 : public CDeviceQVM {
public:
    explicit CQVM02(DocumentAccess* document = nullptr) : CDeviceQVM(document) {}
    static const DeviceClass classCQVM02;
    const DeviceClass& GetRuntimeClass() const override { return classCQVM02; }

    int Calibrate() override { return OpenMeterWizard(4); }
    std::string& GetCalibrationStepText(std::string& text, int step) override;
    int GetCalibrationModeCode() const override { return 256; }
    bool IsCalibrationStepDone(std::uint32_t modeWord, int step) const override;
    std::optional<std::string> GetStatusBitName(int row) const override;
    std::string GetStatusBitText(int row, int status) const override;

    // The calibration points of the main tree ("uk.hi", "ik.hi", "uk.lo", "ik.lo"), read from the device
    // the first time when they hold no value; null while the tree has none.
    Parameter* GetUpperVoltage() { return FindOnce(m_upperVoltage, "uk.hi"); }
    Parameter* GetUpperCurrent() { return FindOnce(m_upperCurrent, "ik.hi"); }
    Parameter* GetLowerVoltage() { return FindOnce(m_lowerVoltage, "uk.lo"); }
    Parameter* GetLowerCurrent() { return FindOnce(m_lowerCurrent, "ik.lo"); }

private:
    Parameter* m_upperVoltage = nullptr;
    Parameter* m_upperCurrent = nullptr;
    Parameter* m_lowerVoltage = nullptr;
    Parameter* m_lowerCurrent = nullptr;
};

// The voltage input module of the meter family.
class CQVI10 : public CDeviceQVM {
public:
    explicit CQVI10(DocumentAccess* document = nullptr) : CDeviceQVM(document) {}
    static const DeviceClass classCQVI10;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI10; }

    int Calibrate() override { return OpenMeterWizard(3); }
    std::string& GetCalibrationStepText(std::string& text, int step) override;
    bool IsCalibrationStepDone(std::uint32_t modeWord, int step) const override;
};

// Current.
class CQVM03 : public CDeviceQVM {
public:
    explicit CQVM03(DocumentAccess* document = nullptr) : CDeviceQVM(document) {}
    static const DeviceClass classCQVM03;
    const DeviceClass& GetRuntimeClass() const override { return classCQVM03; }

    int Calibrate() override { return OpenMeterWizard(3); }
    std::string& GetCalibrationStepText(std::string& text, int step) override;
    bool IsCalibrationStepDone(std::uint32_t modeWord, int step) const override;
};

}  // namespace BaseDevice
