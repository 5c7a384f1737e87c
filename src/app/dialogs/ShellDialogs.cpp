/*
 * Opens the shell dialogs on the document's device, each a local object whose exec blocks until
 * the user closes it. The port settings command also compares the application's device type before
 * and after the setup to decide whether the loaded description still fits.
 */
#include "ShellDialogs.h"

#include "CApply.h"
#include "CSetupCarrier.h"
#include "CSinglePoint.h"
#include "DeviceSetupConnector.h"

#include "document/CKRN6Doc.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/DeviceTypes.h"
#include "model/Text.h"

namespace PreStart {

namespace {

std::string TypeText(int deviceType) {
    std::string text = DeviceTypeDisplayName(deviceType);
    // The check guards the table index; an unknown type keeps its display name alone.
    if (IsKnownDeviceType(deviceType)) text += Text::Format(" (%s)", g_deviceTypes[static_cast<std::size_t>(deviceType)].deviceName);
    return text;
}

}  // namespace

int RunSetupDialog(Device& device, bool offlineAllowed, QWidget* parent) {
    DeviceSetupConnector connector(device);
    CSetupCarrier dialog(connector, device.m_stopEvent, *device.m_settings, offlineAllowed, parent);
    return dialog.exec();
}

PortSettingsResult OnPortSettings(Device& device, QWidget* parent) {
    AppContext& app = AppContext::Instance();
    // Taken before the dialog runs, since a connection made there may change the application's
    // type.
    const int loaded = app.m_deviceType;
    RunSetupDialog(device, false, parent);
    const int connected = app.m_deviceType;
    if (connected == loaded) return PortSettingsResult::Unchanged;
    const std::string question = "Подключен прибор " + TypeText(connected) + ", а загружено описание прибора " +
                                 TypeText(loaded) +
                                 ".\nЗагрузить описание подключенного прибора?\n(Значения, не сохраненные в файле, "
                                 "будут потеряны.)";
    if (app.Ui().MessageBox(question, "", Mb::YesNo | Mb::IconQuestion) == Mb::IdYes)
        return PortSettingsResult::ReloadDescription;
    // Reached only on refusal; after a yes the connected type stays in place for the caller's
    // reload.
    app.m_deviceType = loaded;
    return PortSettingsResult::Unchanged;
}

}  // namespace PreStart

namespace Dialogs {

void RunSinglePoint(CKRN6Doc& document, QWidget* parent) {
    Device& device = document.m_device;
    // The dialog knows the device only through this function. Capturing by reference holds because
    // the dialog is gone before this call returns.
    CSinglePoint dialog(document.m_parameters,
                        [&device](Parameter& parameter, bool write) { return device.ReadWriteParameter(parameter, write); },
                        parent);
    dialog.exec();
}

void RunApply(Device& device, QWidget* parent) {
    CApply dialog(parent);
    dialog.m_device = &device;
    dialog.exec();
}

}  // namespace Dialogs
