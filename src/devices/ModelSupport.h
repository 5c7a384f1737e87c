// Steps that several device models take in their operations.
#pragma once

class Parameter;

namespace BaseDevice {

// Whether a write that returned `result` failed. An answer that only failed to decode means the device
// took the value; a refusal by the device does not, although it leaves the same text.
bool WriteFailed(const Parameter& parameter, int result);

// Asks the question of string `questionString` (Yes/No with `icon`) and, on Yes, has the main window read
// every parameter.
void AskToReadAll(int questionString, unsigned icon);

// The warning before a reset to the defaults, which loses the configuration in the device and in the
// program: true when the user goes on.
bool ConfirmReset();

}  // namespace BaseDevice
