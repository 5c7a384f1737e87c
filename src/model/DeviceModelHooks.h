// What the model asks of the current device-model object (which lives in a layer above the model).
#pragma once

class Parameter;

class DeviceModelHooks {
public:
    virtual ~DeviceModelHooks() = default;
    // Keeps a parameter that the device pairs with another ("Log") in step after it was read or loaded.
    virtual void SyncPairedParameter(Parameter& parameter) = 0;
};
