// The device-model interface: the model-specific questions every part of the program asks of the device
// the document works with. One object per loaded description (CreateDeviceModel); the document deletes it
// before its trees. The application keeps it as the current DeviceModelHooks and reaches the rest of the
// interface through CBaseDevice::Of.
#pragma once

#include "DeviceClass.h"
#include "IoStateView.h"
#include "model/DeviceModelHooks.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DocumentAccess;
class Parameter;

namespace BaseDevice {

class CBaseDevice : public DeviceModelHooks {
public:
    explicit CBaseDevice(DocumentAccess* document);
    ~CBaseDevice() override;
    CBaseDevice(const CBaseDevice&) = delete;
    CBaseDevice& operator=(const CBaseDevice&) = delete;

    static CBaseDevice* Of(DeviceModelHooks* hooks) { return dynamic_cast<CBaseDevice*>(hooks); }

    // ---- the kind ----
    static const DeviceClass classCBaseDevice;
    virtual const DeviceClass& GetRuntimeClass() const { return classCBaseDevice; }
    // The kind test of the class records: false for a class whose record does not descend from `cls`,
    // whatever the C++ class.
    bool IsKindOf(const DeviceClass& cls) const { return GetRuntimeClass().IsDerivedFrom(cls); }

    // ---- the input/output-state window ----
    virtual bool HasInputs() const { return false; }
    virtual bool HasOutputs() const { return false; }
    // Names of the polled parameters whose instances are the inputs and the outputs.
    virtual std::string GetInputsParamName() const { return {}; }
    virtual std::string GetOutputsParamName() const { return {}; }
    virtual void GetFirstInputRect(Rect& /*rect*/) const {}
    virtual void GetFirstOutputRect(Rect& /*rect*/) const {}
    virtual int GetInputStepX() const { return 0; }
    virtual int GetOutputStepX() const { return 0; }
    // Vertical step to the second indicator row.
    virtual int GetRowStepY() const { return 25; }
    virtual void FillInputsTable(IoStateTable& grid);
    virtual void FillOutputsTable(IoStateTable& grid);
    virtual std::string GetStateWindowTitle() const;
    // The input indicators show the bits of "r.cn".
    virtual void RefreshInputIndicators(IoStateIndicators& window);
    // Writes the initial value back into every polled "npcp", "npco" and "pout" whose value differs.
    virtual void WriteBackPendingValues();

    // ---- calibration ----
    // The dialog's result; UserInterface::kDialogNotShown when there is no calibration or no dialog.
    virtual int Calibrate();
    virtual bool CanCalibrate() const { return false; }

    // ---- menus, texts ----
    virtual void AddModelMenuItems() {}
    virtual std::string GetStatusBitText(int /*row*/, int /*status*/) const { return {}; }
    virtual std::string FormatValue(float value) const;
    virtual bool GetModelFlag() const { return true; }

    // ---- the exchange ----
    bool IsNetworkParam(const std::string& name) const override;
    bool IsRangeParam(const std::string& name) const override;
    // No partner to refresh.
    Parameter* SyncPairedParameter(Parameter& /*parameter*/) override { return nullptr; }
    bool NeedsInitAfterWrite() const override { return false; }
    void OnRangeChanged() override {}
    virtual bool HasScannersTree() const { return false; }
    // Initialises the device from the main tree's initial values, after asking.
    virtual void ResetToDefaults();
    // The parameter that applies new network settings; made on first request, owned by the model. Null
    // when the model cannot make it (the user has been told).
    virtual Parameter* GetApplyParameter();

protected:
    // Every instance of a parameter of the polled-values tree, from linear index 0 to the highest by the
    // step between instances (a single instance has step 0, which counts as 1); `visit` returns false to
    // stop.
    void ForEachPolledInstance(const std::string& name, const std::function<bool(int, Parameter&)>& visit) const;
    // The instances of the inputs parameter by linear index, in that order; none without inputs.
    std::vector<std::pair<int, Parameter*>> InputInstances() const;
    // The parameter of the main tree that `cache` keeps, looked up by name on first use and read once
    // from the device when it holds no value yet; null while the tree has none.
    Parameter* FindOnce(Parameter*& cache, const char* name) const;
    // The network parameters of the modules that take their answer delay ("Rs.dL") as one of them.
    bool IsNetworkParamOrAnswerDelay(const std::string& name) const;

    DocumentAccess* m_document;
    std::unique_ptr<Parameter> m_applyParameter;

private:
    void FillTable(IoStateTable& grid, const std::string& parameterName, bool inputs);
};

}  // namespace BaseDevice
