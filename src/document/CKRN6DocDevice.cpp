// The document's commands to the device that the device link and the device model call.
#include "CKRN6Doc.h"

#include "model/AppContext.h"
#include "model/Parameter.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <chrono>
#include <thread>

namespace {
constexpr int kStringInitQuestion = 183;
}  // namespace

bool CKRN6Doc::SendInitCommand(std::string& errorText) {
    Parameter init("INIT");
    init.m_type = "void";
    init.m_value.clear();
    const int result = m_device.WriteParameterToDevice(init, 1);
    errorText = init.m_errorText;
    return result == 0;
}

void CKRN6Doc::OnInitCommand() {
    UserInterface& ui = AppContext::Instance().Ui();
    if (ui.MessageBox(Resources::String(kStringInitQuestion), "", Mb::YesNo | Mb::IconQuestion) != Mb::IdYes) return;
    std::string error;
    if (SendInitCommand(error)) {
        // The device restarts.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    } else {
        ui.MessageBox(Resources::String(kStringInitFailed) + error, "", Mb::Ok);
    }
}
