/*
 * Maps a device-type number to its display text by way of a table of string ids.
 */
#include "DeviceTypes.h"

#include "resources/StringTable.h"

namespace {
constexpr int kStringUnknownDevice = 131;
}

const std::array<DeviceTypeRow, 6> g_deviceTypes{{
    {355, "ZEF10"},
    {356, "ZEF100"},
    {355, "ZEF10_o"},
    {356, "ZEF100_o"},
    {355, "QVP01_RS"},
    {356, "QVP01_RS"},
}};

std::string DeviceTypeDisplayName(int deviceType) {
    // Checked before the cast below, which would turn a negative type into a huge index.
    if (deviceType < 0 || deviceType >= static_cast<int>(g_deviceTypes.size()))
        return Resources::String(kStringUnknownDevice);
    return Resources::String(g_deviceTypes[static_cast<std::size_t>(deviceType)].displayNameId);
}
