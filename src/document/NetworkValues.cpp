/*
 * Checks the texts of network parameters and words the message for a refused one. The checks
 * change nothing and answer from the text alone. ReplaceUnusableStored runs the same checks over
 * the stored settings through a table that ties a parameter to its name in the file, its option
 * and its check, and takes the wording from Allowed.
 */
#include "NetworkValues.h"

#include "DeviceAddress.h"
#include "link/Sio.h"
#include "model/NetRS485prg.h"
#include "model/Parameter.h"
#include "model/Text.h"

namespace NetworkValues {

namespace {

// The address field of the option block holds no more.
constexpr std::size_t kMaxAddrChars = 5;

// Joins the rates for a sentence: commas between them, " и " before the last. Two rates give "a и
// b", a single one stands alone.
std::string BaudRateList() {
    std::string list;
    const auto rates = Sio::AcceptedBaudRates();
    for (std::size_t i = 0; i < rates.size(); ++i)
        list += (i == 0 ? "" : i + 1 == rates.size() ? " и " : ", ") + std::to_string(rates[i]);
    return list;
}

}  // namespace

std::optional<std::int32_t> BaudRate(std::string_view text) {
    auto n = Text::ParseLeadingIntAuto(text);
    // The range is tested before the cast: 4294976896 would otherwise narrow to 9600.
    if (!n || *n < 1 || *n > INT32_MAX || !Sio::IsAcceptedBaudRate(static_cast<int>(*n))) return std::nullopt;
    return static_cast<std::int32_t>(*n);
}

std::optional<std::uint8_t> DataBits(std::string_view text) {
    auto n = Text::ParseLeadingIntAuto(text);
    if (!n || (*n != 7 && *n != 8)) return std::nullopt;
    return static_cast<std::uint8_t>(*n);
}

// Compares the text, not a number: "01" or "0x1" is refused here, while DataBits takes "0x8".
bool StopBits(std::string_view text) { return text == "1" || text == "2"; }

// Kept as typed: a cut address would reach another device.
bool Address(std::string_view text) {
    return text.size() <= kMaxAddrChars && PreStart::UsableDeviceAddress(std::string(text)).has_value();
}

// An option matched by no line gets the stop-bits text, so a new option needs its own line above
// the last return.
std::string Allowed(std::string_view option) {
    if (Text::EqualsNoCase(option, "port")) return "ожидается имя порта, путь к нему или номер от 1 до 255";
    if (Text::EqualsNoCase(option, "bps")) return "допустимы скорости " + BaudRateList();
    if (Text::EqualsNoCase(option, "prty")) return "допустимы even, odd и no";
    if (Text::EqualsNoCase(option, "addr"))
        return Text::Format("допустимы адреса прибора от %d до %d", PreStart::kMinDeviceAddress,
                            PreStart::kMaxDeviceAddress);
    if (Text::EqualsNoCase(option, "len")) return "допустимы 7 и 8 битов данных";
    return "допустимы 1 и 2 стоповых бита";
}

std::string ReplaceUnusableStored(Elements::NetRS485prg& settings) {
    struct Stored {
        const char* parameter;
        const char* name;    // in the settings file
        const char* option;  // its command-line option
        bool (*usable)(std::string_view);
    };
    static const Stored kStored[] = {
        {"Addr", "address", "addr", &Address},
        {"0x0005", "baud_rate", "bps", [](std::string_view t) { return BaudRate(t).has_value(); }},
        {"LEn", "byte_size", "len", [](std::string_view t) { return DataBits(t).has_value(); }},
        {"Sbit", "stop_bits", "sbit", &StopBits},
    };
    std::string replaced;
    for (const Stored& s : kStored) {
        Parameter* parameter = settings.FindParameter(s.parameter);
        // A parameter the element does not have is skipped without a word in the message.
        if (!parameter || s.usable(parameter->m_value)) continue;
        // The line must be built before the assignment below, since it quotes the refused value
        // beside the default that replaces it. The default is not checked, so each m_initialValue
        // has to be usable itself.
        replaced += Text::Format("\n%s=%s (%s): %s", s.name, parameter->m_value.c_str(), Allowed(s.option).c_str(),
                                 parameter->m_initialValue.c_str());
        parameter->m_value = parameter->m_initialValue;
    }
    // Reached also when nothing was replaced, so the flags are cleared on every call.
    settings.ClearChangeFlags();
    if (replaced.empty()) return {};
    return "В настройках программы (ZEF.conf) недопустимые значения сетевых параметров; вместо них используются и "
           "сохраняются значения по умолчанию:" + replaced;
}

}  // namespace NetworkValues
