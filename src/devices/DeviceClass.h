// The run-time class record of a device model, for the kind tests other parts of the program make
// ("is the current model a QVI-03?").
//
// The kind a record reports is not always the C++ class: several module classes report their base's
// record, and one names its grandparent as base, so a kind test must ask the record, never dynamic_cast.
#pragma once

#include <memory>

namespace BaseDevice {

class CBaseDevice;

struct DeviceClass {
    const char* name;
    const DeviceClass* base;  // null at the root
    // Makes an object without a document; null for a class that cannot be made that way.
    std::unique_ptr<CBaseDevice> (*create)();

    bool IsDerivedFrom(const DeviceClass& other) const {
        for (const DeviceClass* c = this; c; c = c->base)
            if (c == &other) return true;
        return false;
    }
};

// The creation function of a class made without a document.
template <class T>
std::unique_ptr<CBaseDevice> CreateWithoutDocument() {
    return std::make_unique<T>();
}

}  // namespace BaseDevice
