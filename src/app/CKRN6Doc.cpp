#include "CKRN6Doc.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"

CKRN6Doc::CKRN6Doc() { m_device.m_document = this; }

CKRN6Doc::~CKRN6Doc() {
    // The threads use the trees: they end before the trees go.
    m_device.StopThreads();
    ClearDescription();
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* own = m_deviceModel.get();
    app.m_currentDevice.compare_exchange_strong(own, nullptr);
}
