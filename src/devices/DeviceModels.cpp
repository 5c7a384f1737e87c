/*
 * One model class serves all accepted device types; the type itself is not passed on to it.
 */
#include "DeviceModels.h"

#include "QVP01.h"

namespace BaseDevice {

std::unique_ptr<CBaseDevice> CreateDeviceModel(int deviceType, DocumentAccess* document) {
    if (deviceType < 0 || deviceType > 3) return nullptr;
    return std::make_unique<CQVP01>(document);
}

}  // namespace BaseDevice
