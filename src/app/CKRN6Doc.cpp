#include "CKRN6Doc.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"

CKRN6Doc::CKRN6Doc() = default;

CKRN6Doc::~CKRN6Doc() {
    ClearDescription();
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* own = m_deviceModel.get();
    app.m_currentDevice.compare_exchange_strong(own, nullptr);
}
