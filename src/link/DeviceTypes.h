// The device types the program knows: the display name and the name the device reports. The row number is
// the device type (AppContext::m_deviceType).
#pragma once

#include <array>
#include <string>

struct DeviceTypeRow {
    int displayString;
    const char* deviceName;
};

// Rows 0 to 3 are the four ZEF types; identification never matches rows 4 and 5.
extern const std::array<DeviceTypeRow, 6> g_deviceTypes;
inline constexpr int kIdentifiableDeviceTypes = 4;

// The display name of a device type ("ЗЕФ10"); empty for a type outside the table.
std::string DeviceTypeDisplayName(int deviceType);
