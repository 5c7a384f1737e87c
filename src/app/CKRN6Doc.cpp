#include "CKRN6Doc.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/Registry.h"

namespace {
// The device family this program registers under in the machine-wide settings.
constexpr const char* kRegisteredDevices = "QVP01";
}  // namespace

CKRN6Doc::CKRN6Doc() {
    m_device.m_document = this;
    AppContext& app = AppContext::Instance();
    InitElements();
    RegWriteString("devices", kRegisteredDevices);  // a failure is of no consequence
    // The port options of a batch run and the connection attempt follow (ConnectOnCreation).
    if (app.m_options.modes & CommandLineOptions::Test) m_exitFlag = true;
}

CKRN6Doc::~CKRN6Doc() {
    // The threads use the trees: they end before the trees go.
    m_device.StopThreads();
    ClearDescription();
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* own = m_deviceModel.get();
    app.m_currentDevice.compare_exchange_strong(own, nullptr);
}

void CKRN6Doc::InitElements() {
    m_serviceParams.InitParameters();
    // The program's port settings come from the stored settings.
    m_device.m_settings->InitParameters();
}

void CKRN6Doc::StopDeviceThreads() { m_device.StopThreads(); }
