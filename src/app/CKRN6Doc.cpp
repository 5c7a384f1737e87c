#include "CKRN6Doc.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/Registry.h"

namespace {
// The device family this program registers under in the machine-wide settings.
constexpr const char* kRegisteredDevices = "QVP01";
}  // namespace

CKRN6Doc::CKRN6Doc() {
    AppContext& app = AppContext::Instance();
    InitElements();
    RegWriteString("devices", kRegisteredDevices);  // a failure is of no consequence
    // The port options of a batch run and the connection attempt come with the device object.
    if (app.m_options.modes & CommandLineOptions::Test) m_exitFlag = true;
}

CKRN6Doc::~CKRN6Doc() {
    ClearDescription();
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* own = m_deviceModel.get();
    app.m_currentDevice.compare_exchange_strong(own, nullptr);
}

void CKRN6Doc::InitElements() {
    // The device's port settings are initialised with the device object.
    m_serviceParams.InitParameters();
}

// The device object gains its threads on its own; until then there is nothing to stop or resume.
void CKRN6Doc::StopDeviceThreads() {}
void CKRN6Doc::ResumeDeviceThreads() {}
