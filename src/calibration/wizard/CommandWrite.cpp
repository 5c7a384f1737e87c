#include "CommandWrite.h"

#include "calibration/CalibrationLink.h"
#include "link/DeviceIO.h"
#include "model/AppContext.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

namespace Wizard {

namespace {
constexpr const char* kFailedCaption = "Ошибка юстировки";
}

CommandResult WriteCommand(DeviceLink& link, const std::string& name, const char* type, const std::string& value) {
    Parameter command(name);
    ShapeCommand(command, {name, type ? type : "", value, std::nullopt});
    CommandResult done{link.WriteParameterToDevice(command, 1), command.m_errorText};
    if (done.Failed() && done.errorText.empty())
        done.errorText = done.result < 0 ? DeviceIO::kPortNotOpenText : Resources::String(StringId::Undecodable);
    return done;
}

bool TellFailure(const CommandResult& command) {
    if (command.Failed()) AppContext::Instance().Ui().MessageBox(command.errorText, kFailedCaption, Mb::IconWarning);
    return command.Failed();
}

}  // namespace Wizard
