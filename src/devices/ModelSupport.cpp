/*
 * Judges the outcome of a write and asks the user the questions around a reset or a full read.
 */
#include "ModelSupport.h"

#include "link/Device.h"
#include "link/DeviceOperations.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

namespace BaseDevice {

// Call it straight after the write: the refusal comes from the global device's last answer, which
// a later exchange could replace. With no device, the error text alone decides.
bool WriteFailed(const Parameter& parameter, int result) {
    if (result == 0) return false;
    const Device* device = g_device;
    const bool refused = device && device->LastAnswerWasRefusal();
    return parameter.m_errorText != Resources::String(kStringUndecodable) || refused;
}

// The command is posted to the main window, not carried out here.
void AskToReadAll(int questionString, unsigned icon) {
    UserInterface& ui = AppContext::Instance().Ui();
    if (ui.MessageBox(Resources::String(questionString), "", Mb::YesNo | icon) == Mb::IdYes)
        ui.PostMainWindowCommand(kReadAllCommand);
}

bool ConfirmReset() {
    constexpr int kStringResetWarning = 173;
    return AppContext::Instance().Ui().MessageBox(Resources::String(kStringResetWarning), "",
                                                  Mb::YesNo | Mb::IconWarning) == Mb::IdYes;
}

}  // namespace BaseDevice
