// Moving the program's port settings to the network settings just written into the device: what the apply
// dialog lists and what its OK copies.
#pragma once

#include <string>
#include <vector>

class ObjectWithParameters;

namespace Elements {
class NetRS485prg;
}

namespace Dialogs {

// The settings in force, one line each ("Скорость: 19200\n" ...), a value edited and not written marked as
// not applied; or the internal-error text when the dialog got no device link (`hasDevice` false) or the
// description has no network branch.
std::string NetworkSettingsText(bool hasDevice, const ObjectWithParameters* networkBranch);

// "0x0004" → "Addr", "0x0005" → "0x0005", "0x0007" → "Sbit" of the port settings: only what the device holds.
// A value still "Нет данных" is not copied, nor one edited and not written (the device kept its old one), nor
// an address no request may carry; the texts of the refused addresses are returned.
std::vector<std::string> CopyNetworkSettings(const ObjectWithParameters& networkBranch, Elements::NetRS485prg& settings);

}  // namespace Dialogs
