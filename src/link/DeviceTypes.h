// The device types the link identifies: the table lives with the model (model/DeviceTypes.h).
#pragma once

#include "model/DeviceTypes.h"

// Identification looks at rows 0 to 3 only.
inline constexpr int kIdentifiableDeviceTypes = 4;
