#include "CKRN6Doc.h"
#include "NetworkValues.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/Parameter.h"
#include "model/Registry.h"

namespace {
// The device family this program registers under in the machine-wide settings.
constexpr const char* kRegisteredDevices = "QVP01";
}  // namespace

CKRN6Doc::CKRN6Doc() {
    AppContext& app = AppContext::Instance();
    InitElements();
    RegWriteString("devices", kRegisteredDevices);  // a failure is of no consequence
    // The port options of a batch run and the connection attempt follow (ConnectOnCreation).
    if (app.m_options.modes & CommandLineOptions::Test) m_exitFlag = true;
    m_device.m_document = this;
}

CKRN6Doc::~CKRN6Doc() {
    // The threads use the trees: they end before the trees go.
    m_device.StopThreads();
    ClearDescription();
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* own = m_deviceModel.get();
    app.m_currentDevice.compare_exchange_strong(own, nullptr);
}

void CKRN6Doc::CollectBranches(DescBranch* branch) {
    if (!branch) return;
    for (auto& child : branch->m_children) CollectBranches(child.get());
    m_branches.push_back(branch);
}

void CKRN6Doc::InitElements() {
    m_serviceParams.InitParameters();
    // The program's port settings come from the stored settings. A stored value no run could use would make
    // every run fail, and saved again it would stay: it is said once and its default takes its place.
    m_device.m_settings->InitParameters();
    const std::string replaced = NetworkValues::ReplaceUnusableStored(*m_device.m_settings);
    if (!replaced.empty()) AppContext::Instance().Ui().MessageBox(replaced, "", Mb::IconWarning);
}

void CKRN6Doc::StopDeviceThreads() {
    m_resumeTransmit = m_device.IsTransmitThreadRunning();
    m_resumeScan = m_device.IsScanThreadRunning();
    // The polling thread stops every timer as it ends; those that were running run again on resuming.
    m_resumePolling.clear();
    if (m_resumeScan && m_scanners) {
        m_scanners->CollectScanners(m_resumePolling);
        std::erase_if(m_resumePolling, [](const Parameter* p) { return !p->IsScanning(); });
    }
    m_device.StopThreads();
}

void CKRN6Doc::ResumeDeviceThreads() {
    if (m_resumeTransmit) m_device.StartTransmitThread();
    if (m_resumeScan) {
        for (Parameter* p : m_resumePolling) p->StartScan();
        m_device.StartScanThread(*this);
    }
    m_resumePolling.clear();
    m_resumeTransmit = m_resumeScan = false;
}
