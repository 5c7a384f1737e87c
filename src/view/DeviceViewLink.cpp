/*
 * Passes the view's requests on to the device object m_device, which does the exchanges and runs
 * the threads; beyond that it only sets up that object's state before a call.
 */
#include "DeviceViewLink.h"

#include "document/CKRN6Doc.h"
#include "link/Device.h"
#include "link/DeviceOperations.h"

DeviceLink& DeviceViewLink::Exchange() { return m_device; }

int DeviceViewLink::WriteParameterIfImmediate(Parameter& parameter) { return ::WriteParameterIfImmediate(&parameter); }

// The dialog always closes with 0 once it ran (also after the abort button); -1 when it could not be shown.
int DeviceViewLink::RunSingleParameterOperation(int operation, Parameter& parameter) {
    // The dialog call carries just the operation number, so the parameter must be in the device
    // object before it runs.
    m_device.m_singleParameter = &parameter;
    g_progressTotal = 1;
    const bool shown = m_device.RunExchangeDialog(operation);
    if (!shown) m_device.m_singleParameter = nullptr;
    return shown ? 0 : -1;
}

void DeviceViewLink::SetDocument(CKRN6Doc& document) { m_device.m_document = &document; }

bool DeviceViewLink::HasTransmitThread() const { return m_device.IsTransmitThreadRunning(); }

bool DeviceViewLink::StartTransmitThread() { return m_device.StartTransmitThread(); }

int DeviceViewLink::StartScanThread(CKRN6Doc& document) { return m_device.StartScanThread(document); }

void DeviceViewLink::ReopenPortWithNewSettings() {
    // The change flags are cleared before the port is opened; without settings, opening is the
    // only step.
    if (m_device.m_settings) m_device.m_settings->ClearChangeFlags();
    m_device.OpenPort(true);
}
