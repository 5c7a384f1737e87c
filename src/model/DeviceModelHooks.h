// What the model asks of the current device-model object (which lives in a layer above the model).
#pragma once

#include <optional>
#include <string>

class Parameter;

class DeviceModelHooks {
public:
    virtual ~DeviceModelHooks() = default;
    // Keeps a parameter that the device pairs with another ("Log") in step after it was read, loaded or
    // edited. Returns the partner when its value changed (it then needs its row refreshed and counts as
    // changed), else null.
    virtual Parameter* SyncPairedParameter(Parameter& parameter) = 0;
    // Whether the device takes this network address with this address length ("8", "11", ...).
    virtual bool IsAddressValid(int /*address*/, const std::string& /*addressLength*/) const { return true; }
    // Models whose line always runs with eight data bits, whatever the port settings say.
    virtual bool UsesEightDataBits() const { return false; }
    // The name of a bit of the device's status word ("Rd.St", "Stat"), shown as a sub-row; none after the
    // last bit.
    virtual std::optional<std::string> GetStatusBitName(int /*bit*/) const { return std::nullopt; }

    // Parameters whose write changes the device's network settings or its measuring range.
    virtual bool IsNetworkParam(const std::string& /*name*/) const { return false; }
    virtual bool IsRangeParam(const std::string& /*name*/) const { return false; }
    // Whether a successful write is followed by the INIT command.
    virtual bool NeedsInitAfterWrite() const { return false; }
    // After an exchange operation wrote a range parameter (runs on the exchange thread).
    virtual void OnRangeChanged() {}
};
