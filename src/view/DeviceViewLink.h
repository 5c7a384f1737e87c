// The parameter view's link to the document's device object.
#pragma once

#include "ViewLink.h"

// Implements ViewLink on top of a Device that it refers to but does not own, so the Device must
// outlive the link.
class Device;

class DeviceViewLink : public ViewLink {
public:
    explicit DeviceViewLink(Device& device) : m_device(device) {}

    // Gives out m_device itself, so exchanges run through it act on the same device as the other
    // methods.
    DeviceLink& Exchange() override;
    int WriteParameterIfImmediate(Parameter& parameter) override;
    int RunSingleParameterOperation(int operation, Parameter& parameter) override;
    void SetDocument(CKRN6Doc& document) override;
    bool HasTransmitThread() const override;
    bool StartTransmitThread() override;
    int StartScanThread(CKRN6Doc& document) override;
    void ReopenPortWithNewSettings() override;

private:
    Device& m_device;
};
