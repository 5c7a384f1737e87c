// The connection setup's worker over the document's device link.
#pragma once

#include "SetupWorker.h"

#include "link/Device.h"

namespace PreStart {

class DeviceSetupConnector : public SetupConnector {
public:
    explicit DeviceSetupConnector(Device& device) : m_device(device) {}
    bool Connect() override { return m_device.Connect(); }
    // Silent: a port that does not open was reported by the attempts before.
    void ReopenPort() override { m_device.OpenPort(false); }

private:
    Device& m_device;
};

}  // namespace PreStart
