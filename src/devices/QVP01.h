// The model of the ZEF devices, made for all four ZEF device types.
#pragma once

#include "BaseDevice.h"

#include <array>

namespace BaseDevice {

class CQVP01 : public CBaseDevice {
public:
    // The registers whose parameters the model looks up in the main tree, in the order of its caches.
    static constexpr std::array<const char*, 11> kCachedRegisters = {
        "0x0015", "0x0016", "0x0018", "0x001A", "0x001C", "0x0026", "0x0028", "0x002A", "0x002C", "0x0034", "0x0036"};
    // The zero-adjustment dialog.
    static constexpr int kZeroAdjustmentDialog = 358;
    static constexpr std::uint16_t kApplyRegister = 0x0011;

    explicit CQVP01(DocumentAccess* document = nullptr);

    static const DeviceClass classCQVP01;
    const DeviceClass& GetRuntimeClass() const override { return classCQVP01; }

    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
    bool GetModelFlag() const override { return false; }
    bool HasScannersTree() const override { return true; }
    // Recomputes the limits of the output scale from the new range and offers to read the device.
    void OnRangeChanged() override;
    // Writes the factory templates 0x0105 to 0x0108 with their initial values.
    void ResetToDefaults() override;
    // "0x0011" with the apply number of the settings; null when none is set.
    Parameter* GetApplyParameter() override;
    // The instruction of a calibration step; empty for a step without one.
    virtual std::string GetCalibrationStepText(int step) const;

    // The cached look-ups: the parameter of the main tree (read once when it holds no value yet), or null
    // when the description has none.
    Parameter* GetRegister0015() { return Cached(0); }
    Parameter* GetRegister0016() { return Cached(1); }
    Parameter* GetRegister0018() { return Cached(2); }
    Parameter* GetRegister001A() { return Cached(3); }
    Parameter* GetRegister001C() { return Cached(4); }
    Parameter* GetRegister0026() { return Cached(5); }
    Parameter* GetRegister0028() { return Cached(6); }
    Parameter* GetRegister002A() { return Cached(7); }
    Parameter* GetRegister002C() { return Cached(8); }
    Parameter* GetRegister0034() { return Cached(9); }
    Parameter* GetRegister0036() { return Cached(10); }

private:
    Parameter* Cached(std::size_t slot) { return FindOnce(m_cache[slot], kCachedRegisters[slot]); }

    std::array<Parameter*, kCachedRegisters.size()> m_cache{};
};

}  // namespace BaseDevice
