// The models of the output modules (QVO-01 to QVO-05) and of the combined input/output modules (QVC-01
// to QVC-03): mostly the layout of their indicators in the I/O state window; the first two output
// modules open the output calibration dialog, and QVC-03 keeps the two "Log" parameters of a channel
// pair in step. No factory of the program makes them.
//
// QVO-01, QVO-02 and QVC-01 report their base's record, so a kind test cannot tell them from CBaseDevice;
// only QVC-02 and QVC-03 can be made without a document.
#pragma once

#include "devices/BaseDevice.h"

namespace BaseDevice {

// The output modules' calibration dialog (Dialogs::CCalibration), opened through UserInterface::OpenDialog.
inline constexpr int kOutputCalibrationDialog = 336;

// What the output modules share: their outputs are the instances of "r.oe", under the outputs title.
class COutputModule : public CBaseDevice {
public:
    bool HasOutputs() const override { return true; }
    std::string GetOutputsParamName() const override { return "r.oe"; }
    std::string GetStateWindowTitle() const override;

protected:
    using CBaseDevice::CBaseDevice;
};

class CQVO01 : public COutputModule {
public:
    explicit CQVO01(DocumentAccess* document) : COutputModule(document) {}
    void GetFirstOutputRect(Rect& rect) const override { rect = {14, 22, 30, 40}; }
    int GetOutputStepX() const override { return 39; }
    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
};

class CQVO02 : public COutputModule {
public:
    explicit CQVO02(DocumentAccess* document) : COutputModule(document) {}
    void GetFirstOutputRect(Rect& rect) const override { rect = {14, 22, 30, 40}; }
    int GetOutputStepX() const override { return 59; }
    int Calibrate() override;
    bool CanCalibrate() const override { return true; }
};

class CQVO03 : public COutputModule {
public:
    explicit CQVO03(DocumentAccess* document) : COutputModule(document) {}
    static const DeviceClass classCQVO03;
    const DeviceClass& GetRuntimeClass() const override { return classCQVO03; }
    void GetFirstOutputRect(Rect& rect) const override { rect = {14, 22, 30, 40}; }
    int GetOutputStepX() const override { return 39; }
};

class CQVO04 : public COutputModule {
public:
    explicit CQVO04(DocumentAccess* document) : COutputModule(document) {}
    static const DeviceClass classCQVO04;
    const DeviceClass& GetRuntimeClass() const override { return classCQVO04; }
    void GetFirstOutputRect(Rect& rect) const override { rect = {6, 22, 22, 40}; }
    int GetOutputStepX() const override { return 19; }
};

// Outputs in rows 14 dialog units apart.
class CQVO05 : public COutputModule {
public:
    explicit CQVO05(DocumentAccess* document) : COutputModule(document) {}
    static const DeviceClass classCQVO05;
    const DeviceClass& GetRuntimeClass() const override { return classCQVO05; }
    void GetFirstOutputRect(Rect& rect) const override { rect = {6, 18, 22, 31}; }
    int GetOutputStepX() const override { return 19; }
    int GetRowStepY() const override { return 14; }
};

// Counters and outputs.
class CQVC01 : public CBaseDevice {
public:
    explicit CQVC01(DocumentAccess* document) : CBaseDevice(document) {}
    bool HasInputs() const override { return true; }
    bool HasOutputs() const override { return true; }
    std::string GetInputsParamName() const override { return "r.Cou"; }
    std::string GetOutputsParamName() const override { return "r.oe"; }
    void GetFirstInputRect(Rect& rect) const override { rect = {14, 22, 30, 40}; }
    void GetFirstOutputRect(Rect& rect) const override { rect = {34, 22, 50, 40}; }
    int GetInputStepX() const override { return 39; }
    int GetOutputStepX() const override { return 61; }
};

// Has a polled-values tree and nothing else of its own; other parts of the program treat it apart by its
// kind.
class CQVC02 : public CBaseDevice {
public:
    explicit CQVC02(DocumentAccess* document = nullptr) : CBaseDevice(document) {}
    static const DeviceClass classCQVC02;
    const DeviceClass& GetRuntimeClass() const override { return classCQVC02; }
    bool HasScannersTree() const override { return true; }
};

class CQVC03 : public CBaseDevice {
public:
    explicit CQVC03(DocumentAccess* document = nullptr) : CBaseDevice(document) {}
    static const DeviceClass classCQVC03;
    const DeviceClass& GetRuntimeClass() const override { return classCQVC03; }
    bool HasInputs() const override { return true; }
    bool HasOutputs() const override { return true; }
    std::string GetInputsParamName() const override { return "r.Cou"; }
    std::string GetOutputsParamName() const override { return "r.oe"; }
    void GetFirstInputRect(Rect& rect) const override { rect = {34, 22, 50, 40}; }
    void GetFirstOutputRect(Rect& rect) const override { rect = {34, 22, 50, 40}; }
    int GetInputStepX() const override { return 61; }
    int GetOutputStepX() const override { return 61; }
    // Channels 0 and 1, 2 and 3, ... share their "Log" mode: items 3, 4 and 7 of the enumeration are
    // modes of the pair and go to the partner as well; leaving one of them puts the partner back to item 0.
    // Only value texts in memory change; the partner comes back only when its value did.
    Parameter* SyncPairedParameter(Parameter& parameter) override;
};

}  // namespace BaseDevice
