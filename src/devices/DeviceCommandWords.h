// The command words the device firmware expects, kept in the settings (never in the code): the number
// that, written to register 0x0011, applies new network settings, the guard word written around a
// protected register write, and the number a meter takes as its apply command ("APLY"). All are decimal
// texts of 16-bit values among the user's values (ZEF.conf):
//   apply_number       = <0..65535>
//   guard_word         = <0..65535>
//   meter_apply_number = <0..65535>
#pragma once

#include <cstdint>
#include <optional>

namespace DeviceCommandWords {

inline constexpr const char* kApplyNumberName = "apply_number";
inline constexpr const char* kGuardWordName = "guard_word";
inline constexpr const char* kMeterApplyNumberName = "meter_apply_number";

// Nothing when the value is missing or is no whole number of 16 bits.
std::optional<std::uint16_t> GuardWord();

// As above; when there is nothing, the user is told that the command was not sent.
std::optional<std::uint16_t> RequireApplyNumber();
std::optional<std::uint16_t> RequireGuardWord();
std::optional<std::uint16_t> RequireMeterApplyNumber();

}  // namespace DeviceCommandWords
