// Why a serial port did not open, when the reason is the user's rights: on Debian the ports belong to a
// group (dialout) that a new user is not in, and the generic "port did not open" text gives no clue.
#pragma once

#include <string>

// Empty when the user may read and write the device at `devicePath`, or it is refused for another reason
// (missing, busy). Otherwise a sentence that says the rights are lacking and, when the device's group may
// read and write it, names that group with the command that adds the user to it.
std::string PortRefusalText(const std::string& devicePath);
