// Makes the device-model object of a device type; the device layer implements it.
#pragma once

#include <memory>

class CKRN6Doc;
class DeviceModelHooks;

class DeviceModelFactory {
public:
    virtual ~DeviceModelFactory() = default;
    // The model of the device type for this document, or null for a type without one.
    virtual std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int deviceType, CKRN6Doc& document) = 0;
};
