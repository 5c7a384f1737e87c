// What the model asks of the current device-model object (which lives in a layer above the model).
#pragma once

#include <optional>
#include <string>

class Parameter;

class DeviceModelHooks {
public:
    virtual ~DeviceModelHooks() = default;
    // Keeps a parameter that the device pairs with another ("Log") in step after it was read or loaded.
    virtual void SyncPairedParameter(Parameter& parameter) = 0;
    // Whether the device takes this network address with this address length ("8", "11", ...).
    virtual bool IsAddressValid(int /*address*/, const std::string& /*addressLength*/) const { return true; }
    // Models whose line always runs with eight data bits, whatever the port settings say.
    virtual bool UsesEightDataBits() const { return false; }
    // The name of a bit of the device's status word ("Rd.St", "Stat"), shown as a sub-row; none after the
    // last bit.
    virtual std::optional<std::string> GetStatusBitName(int /*bit*/) const { return std::nullopt; }
    // The text of status row `row` for the status word the view has read; "" past the last row.
    virtual std::string GetStatusBitText(int /*row*/, int /*status*/) const { return {}; }
    // Whether the model's polled-values tree is shown and polled.
    virtual bool HasScannersTree() const { return false; }
};
