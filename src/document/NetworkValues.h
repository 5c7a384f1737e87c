// What a network value may be: the command line takes nothing else, and the stored port settings must hold
// nothing else. A value the line cannot carry makes the port fail to open or the device stay silent in
// every run, and an address out of range may reach another device on the bus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Elements {
class NetRS485prg;
}

namespace NetworkValues {

// The texts as typed ("%i" for numbers: decimal, "0x" hexadecimal, leading-0 octal).
// A baud rate the port opens with.
std::optional<std::int32_t> BaudRate(std::string_view text);
// 7 or 8.
std::optional<std::uint8_t> DataBits(std::string_view text);
// "1" or "2".
bool StopBits(std::string_view text);
// A device address a request may carry, as one whole decimal number of at most five characters.
bool Address(std::string_view text);

// What a message says is allowed for the option ("port", "bps", "prty", "addr", "len", "sbit").
std::string Allowed(std::string_view option);

// Every stored setting of the element that no run could use is replaced by its default, so it is used and
// stored no more. The message that names them ("baud_rate=-9600 ..."), or empty when all were usable.
std::string ReplaceUnusableStored(Elements::NetRS485prg& settings);

}  // namespace NetworkValues
