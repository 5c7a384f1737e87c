// How the document's commands open the shell dialogs.
#pragma once

class CKRN6Doc;
class Device;
class QWidget;

namespace PreStart {

// The connection setup for the device link, modal: 1 connected (or offline with a device type chosen),
// 2 "Выход". With `offlineAllowed` (the document's start) "Работать offline" is usable.
int RunSetupDialog(Device& device, bool offlineAllowed, QWidget* parent);

enum class PortSettingsResult {
    Unchanged,
    // The device now connected is of another type than the loaded description, and the user wants its
    // description: the caller loads it afresh (CKRN6Doc::OnNewDocument) and refreshes the views.
    ReloadDescription,
};

// Command 32819 "Настройка порта": the setup without the offline button. When the device that answered is
// of another type than the loaded description, the user is asked whether to load its description; if not,
// the device type goes back to the loaded one.
PortSettingsResult OnPortSettings(Device& device, QWidget* parent);

}  // namespace PreStart

namespace Dialogs {

// Command 378 "Опрос отдельного параметра": the single request by name, modal.
void RunSinglePoint(CKRN6Doc& document, QWidget* parent);

// The last step of applying new network settings (command 265): the apply dialog, modal.
void RunApply(Device& device, QWidget* parent);

}  // namespace Dialogs
