// The calibration commands of the wizards: a parameter made by name for one write of its value text
// (mode 1), destroyed afterwards. The write counts as done only when the device answered it as it should:
// a time-out, a refusal, an answer from another address or with a bad CRC is a failure with its reason.
#pragma once

#include <string>

class DeviceLink;

namespace Wizard {

struct CommandResult {
    int result = 0;
    std::string errorText;  // why it failed; never empty for a failure
    bool Failed() const { return result != 0; }
};

// `type` null keeps the type text that a parameter made by name has; the command takes the register count
// of its type (ShapeCommand).
CommandResult WriteCommand(DeviceLink& link, const std::string& name, const char* type, const std::string& value);

// A failed command is told with its reason, caption "Ошибка юстировки", exclamation icon. Returns whether
// it failed.
bool TellFailure(const CommandResult& command);

}  // namespace Wizard
