/*
 * Passes the request for a device model on to BaseDevice, handing the document over as a pointer.
 */
#include "ZefDeviceModelFactory.h"

#include "CKRN6Doc.h"
#include "devices/DeviceModels.h"

std::unique_ptr<DeviceModelHooks> ZefDeviceModelFactory::CreateDeviceModel(int deviceType, CKRN6Doc& document) {
    return BaseDevice::CreateDeviceModel(deviceType, &document);
}
