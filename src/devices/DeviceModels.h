// Makes the device-model object of a device type.
#pragma once

#include "BaseDevice.h"

#include <memory>

namespace BaseDevice {

// The ZEF model for device types 0 to 3; null for any other type. The caller owns the object.
std::unique_ptr<CBaseDevice> CreateDeviceModel(int deviceType, DocumentAccess* document);

}  // namespace BaseDevice
