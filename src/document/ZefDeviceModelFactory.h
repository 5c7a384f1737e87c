// The device-model factory the description loader uses: the models of the device layer.
#pragma once

#include "DeviceModelFactory.h"

class ZefDeviceModelFactory final : public DeviceModelFactory {
public:
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int deviceType, CKRN6Doc& document) override;
};
