// The device addresses a Modbus RTU request may carry: 1 to 247 (0 is the broadcast, 248 and up are
// reserved), and only those the current device model takes.
#pragma once

#include <optional>
#include <string>

namespace PreStart {

inline constexpr int kMinDeviceAddress = 1;
inline constexpr int kMaxDeviceAddress = 247;

// The address of a text that is one whole decimal number in the range and accepted by the current device
// model (as an address of 8 bits, the only length Modbus RTU has); nothing otherwise.
std::optional<int> UsableDeviceAddress(const std::string& text);

// The message shown when an address is refused.
std::string AddressRefusedText(const std::string& text);

}  // namespace PreStart
