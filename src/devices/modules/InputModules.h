// The models of the input modules (QVI-01 to QVI-09, QVI-11/12): the layout of their input indicators in
// the I/O state window, the calibration each opens, their status rows, factory reset, network parameters
// and address rules. No factory of the program makes them; they answer as the current device model would.
//
// Classes with a default constructor can be made without a document (their record's creation function);
// the others report their base's record, so a kind test cannot tell them from CBaseDevice.
#pragma once

#include "devices/BaseDevice.h"

namespace BaseDevice {

// The input modules' calibration dialog (Dialogs::CCalibrate1), opened through UserInterface::OpenDialog.
inline constexpr int kInputCalibrationDialog = 334;

// Discrete inputs whose values the indicators show.
class CQVI01 : public CBaseDevice {
public:
    explicit CQVI01(DocumentAccess* document = nullptr) : CBaseDevice(document) {}
    static const DeviceClass classCQVI01;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI01; }

    bool HasInputs() const override { return true; }
    std::string GetInputsParamName() const override { return "rEAd"; }
    void GetFirstInputRect(Rect& rect) const override { rect = {14, 22, 30, 40}; }
    int GetInputStepX() const override { return 39; }
    std::string GetStateWindowTitle() const override;
    // Two columns: the value and "Вход №N".
    void FillInputsTable(IoStateTable& grid) override;
    void RefreshInputIndicators(IoStateIndicators& window) override;
    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
    std::string FormatValue(float value) const override;
};

// Counters.
class CQVI02 : public CBaseDevice {
public:
    explicit CQVI02(DocumentAccess* document) : CBaseDevice(document) {}
    bool HasInputs() const override { return true; }
    std::string GetInputsParamName() const override { return "r.Cou"; }
    void GetFirstInputRect(Rect& rect) const override { rect = {10, 22, 26, 40}; }
    int GetInputStepX() const override { return 18; }
    std::string GetStateWindowTitle() const override;
};

// Analogue input with the offset/slope wizard; its line always runs with eight data bits.
class CQVI03 : public CBaseDevice {
public:
    explicit CQVI03(DocumentAccess* document = nullptr) : CBaseDevice(document) {}
    static const DeviceClass classCQVI03;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI03; }

    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
    bool GetModelFlag() const override { return false; }
    bool HasScannersTree() const override { return true; }
    bool UsesEightDataBits() const override { return true; }
};

// Meters whose values the indicators show; the window keeps the combined title.
class CQVI04 : public CBaseDevice {
public:
    explicit CQVI04(DocumentAccess* document = nullptr) : CBaseDevice(document) {}
    static const DeviceClass classCQVI04;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI04; }

    bool HasInputs() const override { return true; }
    std::string GetInputsParamName() const override { return "rEAd"; }
    void GetFirstInputRect(Rect& rect) const override { rect = {34, 32, 60, 60}; }
    int GetInputStepX() const override { return 70; }
    // Two columns: the value and "Измеритель N".
    void FillInputsTable(IoStateTable& grid) override;
    void RefreshInputIndicators(IoStateIndicators& window) override;
    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
    bool HasScannersTree() const override { return true; }
};

class CQVI05 : public CBaseDevice {
public:
    explicit CQVI05(DocumentAccess* document) : CBaseDevice(document) {}
    bool HasInputs() const override { return true; }
    std::string GetInputsParamName() const override { return "r.Cou"; }
    void GetFirstInputRect(Rect& rect) const override { rect = {14, 22, 30, 40}; }
    int GetInputStepX() const override { return 39; }
    std::string GetStateWindowTitle() const override;
};

// Mutual inductance.
class CQVI06 : public CBaseDevice {
public:
    explicit CQVI06(DocumentAccess* document = nullptr) : CBaseDevice(document) {}
    static const DeviceClass classCQVI06;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI06; }

    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
    std::optional<std::string> GetStatusBitName(int row) const override;
    std::string GetStatusBitText(int row, int status) const override;
    bool NeedsInitAfterWrite() const override { return true; }
    bool HasScannersTree() const override { return true; }
    // The device's own reset command "S.Def".
    void ResetToDefaults() override;
};

// Counters in rows 14 dialog units apart.
class CQVI07 : public CBaseDevice {
public:
    explicit CQVI07(DocumentAccess* document) : CBaseDevice(document) {}
    bool HasInputs() const override { return true; }
    std::string GetInputsParamName() const override { return "r.Cou"; }
    void GetFirstInputRect(Rect& rect) const override { rect = {6, 18, 22, 31}; }
    int GetInputStepX() const override { return 19; }
    int GetRowStepY() const override { return 14; }
    std::string GetStateWindowTitle() const override;
};

// Answers as QVI-03, but its record names CBaseDevice as base: a kind test for CQVI03 is false for it.
class CQVI08 : public CQVI03 {
public:
    explicit CQVI08(DocumentAccess* document = nullptr) : CQVI03(document) {}
    static const DeviceClass classCQVI08;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI08; }
};

// pH.
class CQVI09 : public CBaseDevice {
public:
    explicit CQVI09(DocumentAccess* document = nullptr) : CBaseDevice(document) {}
    static const DeviceClass classCQVI09;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI09; }

    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
    bool IsNetworkParam(const std::string& name) const override { return IsNetworkParamOrAnswerDelay(name); }
    bool GetModelFlag() const override { return false; }
    std::optional<std::string> GetStatusBitName(int row) const override;
    std::string GetStatusBitText(int row, int status) const override;
    bool NeedsInitAfterWrite() const override { return true; }
    bool HasScannersTree() const override { return true; }
    void ResetToDefaults() override;
};

// Strain gauge with one measuring channel (QVI-11) or four (QVI-12). Made without the channel count, it
// has one channel.
class CQVI11 : public CBaseDevice {
public:
    CQVI11() : CBaseDevice(nullptr) {}
    CQVI11(bool fourChannels, DocumentAccess* document) : CBaseDevice(document), m_fourChannels(fourChannels) {}
    static const DeviceClass classCQVI11;
    const DeviceClass& GetRuntimeClass() const override { return classCQVI11; }

    bool HasFourChannels() const { return m_fourChannels; }

    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
    // The tare-weight item before "Калибровка" in "Режимы программы".
    void AddModelMenuItems() override;
    bool IsNetworkParam(const std::string& name) const override { return IsNetworkParamOrAnswerDelay(name); }
    // Length "11": 1..254 and 256..2036; length "8": 1..254; any other length: every address.
    bool IsAddressValid(int address, const std::string& addressLength) const override;
    std::optional<std::string> GetStatusBitName(int row) const override;
    std::string GetStatusBitText(int row, int status) const override;
    bool HasScannersTree() const override { return true; }
    // "S.Def" once, or once per channel.
    void ResetToDefaults() override;

private:
    bool m_fourChannels = false;
};

}  // namespace BaseDevice
