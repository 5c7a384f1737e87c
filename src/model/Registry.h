// The program's stored values by key and value name, over the settings store
// (AppContext::Instance().Settings()); each key names one scope and file:
//   ProgramRegistryKey  the program's own values: the port settings (the "User" scope, ZEF.conf)
//   DevicesRegistryKey  the device registration texts "name", "version", "devices" (the "Machine" scope,
//                       Devices.conf)
// Numbers are stored as decimal texts.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* ProgramRegistryKey = "Software\\KESMAR\\ZEF";
inline constexpr const char* DevicesRegistryKey = "Software\\KESMAR\\Devices\\ZEF";

// A number of the program's values; the default when the value is missing or is no 32-bit number.
void RegReadDword(const std::string& name, std::uint32_t& out, std::uint32_t defaultValue);
// Failures are silent.
void RegWriteDword(const std::string& name, std::uint32_t value);

// A device registration text under `key` (DevicesRegistryKey; any other key is refused).
bool RegWriteString(const std::string& name, const std::string& text, const std::string& key = DevicesRegistryKey);
// Empty when absent.
void RegReadString(const std::string& name, std::string& out, const std::string& key = DevicesRegistryKey);

// A text among the program's own values; the default when absent.
bool RegWriteProgramString(const std::string& name, const std::string& text);
void RegReadProgramString(const std::string& name, std::string& out, const std::string& defaultValue);
