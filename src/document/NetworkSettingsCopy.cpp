/*
 * Carries speed, stop bits and address from the device's network branch to the program's own port
 * settings, and describes the same three values as text. Both functions treat a changed parameter
 * as not yet in force on the device: the text marks it and the copy skips it.
 */
#include "NetworkSettingsCopy.h"

#include "DeviceAddress.h"

#include "model/NetRS485prg.h"
#include "model/ObjectWithParameters.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

namespace Dialogs {

namespace {

constexpr int kStringNoNetworkBranch = 287;
constexpr int kStringSpeed = 187;     // "Скорость"
constexpr int kStringStopBits = 190;  // "Кол-во стоп-бит"
constexpr int kStringAddress = 192;   // "Адрес"

constexpr const char* kNoDevice = "Нет данных - контекст устройства не получен диалогом APLY\n\nВнутренняя ошибка программы";

// Behind the value of a setting that was edited in the tree and never written: the device still holds
// its old one, so this value must not move the port.
constexpr const char* kNotWrittenNote = " (не записано в прибор, не применяется)";

// A name the branch does not hold counts as written.
bool NotWritten(const ObjectWithParameters& networkBranch, const char* name) {
    const Parameter* setting = networkBranch.FindParameter(name);
    return setting && setting->m_changed;
}

struct Pair {
    const char* device;
    const char* program;
};
// The two sides name some settings differently: the device's "0x0004" is the program's "Addr",
// while the speed is "0x0005" on both.
constexpr Pair kPairs[] = {{"0x0004", "Addr"}, {"0x0005", "0x0005"}, {"0x0007", "Sbit"}};

}  // namespace

std::string NetworkSettingsText(bool hasDevice, const ObjectWithParameters* networkBranch) {
    if (!hasDevice) return kNoDevice;
    if (!networkBranch) return Resources::String(kStringNoNetworkBranch);
    std::string text;
    for (auto [id, name] : {std::pair{kStringSpeed, "0x0005"}, {kStringStopBits, "0x0007"}, {kStringAddress, "0x0004"}}) {
        text += Resources::String(id) + ": " + networkBranch->GetValue(name);
        if (NotWritten(*networkBranch, name)) text += kNotWrittenNote;
        text += "\n";
    }
    return text;
}

std::vector<std::string> CopyNetworkSettings(const ObjectWithParameters& networkBranch, Elements::NetRS485prg& settings) {
    std::vector<std::string> refused;
    for (const Pair& pair : kPairs) {
        const std::string value = networkBranch.GetValue(pair.device);
        // The no-data text stands for a value that was not read; copying it would overwrite a
        // usable port setting with a message.
        if (value == Resources::String(kStringNoData) || NotWritten(networkBranch, pair.device)) continue;
        // Only the address is validated here. A refused one, such as "0", leaves the program's
        // address unchanged and adds a message to the result, while the remaining pairs are still
        // copied. An empty result therefore means that no address was refused, not that every
        // setting was copied.
        if (Text::EqualsNoCase(pair.program, "Addr") && !PreStart::UsableDeviceAddress(value)) {
            refused.push_back(PreStart::AddressRefusedText(value));
            continue;
        }
        settings.SetValue(pair.program, value);
    }
    return refused;
}

}  // namespace Dialogs
