// The device types: the row number of g_deviceTypes is the value of AppContext::m_deviceType, which
// selects the description stream, the display name and the byte stored in a configuration file.
#pragma once

#include <array>
#include <string>

struct DeviceTypeRow {
    int displayNameId;       // string-table id of the display name
    const char* deviceName;  // the name the device gives when identified
};

// Rows 0 to 3 are the device types; identification never matches rows 4 and 5.
extern const std::array<DeviceTypeRow, 6> g_deviceTypes;

// Whether a configuration file or an identification may give this type.
constexpr bool IsKnownDeviceType(int deviceType) { return deviceType >= 0 && deviceType <= 3; }

// "ЗЕФ10", "ЗЕФ100"; "<неизвестен>" for a value outside the table (none chosen, or damaged).
std::string DeviceTypeDisplayName(int deviceType);
