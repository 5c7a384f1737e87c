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

// The settings in force, one line each ("Скорость: 19200\n" ...); or the internal-error text when the
// dialog got no device link (`hasDevice` false) or the description has no network branch.
std::string NetworkSettingsText(bool hasDevice, const ObjectWithParameters* networkBranch);

// "0x0004" → "Addr", "0x0005" → "0x0005", "0x0007" → "Sbit" of the port settings. A value still "Нет данных"
// is not copied, nor an address no request may carry; the texts of what was refused are returned.
std::vector<std::string> CopyNetworkSettings(const ObjectWithParameters& networkBranch, Elements::NetRS485prg& settings);

}  // namespace Dialogs
