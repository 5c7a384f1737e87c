/*
 * Sends a named calibration command as one write and reduces the outcome to a result code with its
 * error text.
 */
#include "CommandWrite.h"

#include "calibration/CalibrationLink.h"
#include "link/DeviceIO.h"
#include "model/AppContext.h"

namespace Wizard {

namespace {
constexpr const char* kFailedCaption = "Ошибка юстировки";
}

CommandResult WriteCommand(DeviceLink& link, const std::string& name, const char* type, const std::string& value) {
    // A null type becomes an empty text, because a std::string must not be built from a null
    // pointer.
    const ExchangeOutcome written = CalibrationLink(&link).Write(CommandParameter{name, type ? type : "", value, std::nullopt});
    return {written.done ? 0 : DeviceIO::kFailed, written.errorText};
}

bool TellFailure(const CommandResult& command) {
    if (command.Failed()) AppContext::Instance().Ui().MessageBox(command.errorText, kFailedCaption, Mb::IconWarning);
    return command.Failed();
}

}  // namespace Wizard
