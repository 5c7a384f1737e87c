/*
 * Looks the command words up in the user's settings on each call and keeps no copy here. Read does
 * the strict parsing for all of them. The Require functions add a message box when it finds
 * nothing, while GuardWord stays silent and leaves the reaction to its caller.
 */
#include "DeviceCommandWords.h"

#include "model/AppContext.h"
#include "model/Text.h"

#include <string>

namespace DeviceCommandWords {

namespace {

constexpr const char* kNoApplyNumber =
    "Не задано число применения сетевых параметров (значение apply_number в ZEF.conf).\nКоманда не отправлена в прибор.";
constexpr const char* kNoGuardWord =
    "Не задано слово защиты записи (значение guard_word в ZEF.conf).\nКоманда не отправлена в прибор.";
constexpr const char* kNoMeterApplyNumber =
    "Не задано число применения параметров измерителя (значение meter_apply_number в ZEF.conf).\nКоманда не "
    "отправлена в прибор.";

// The whole trimmed text must be the number: "12abc" parses as 12 but has five characters against
// a number of two, so it gives nothing. 70000 is refused too, since the cast would turn it into
// 4464.
std::optional<std::uint16_t> Read(const char* name) {
    const auto stored = AppContext::Instance().Settings().Read(SettingsStore::Scope::User, name);
    if (!stored) return std::nullopt;
    const std::string text = Text::Trim(*stored);
    const auto number = Text::ParseLeadingInt(text);
    if (!number || Text::LeadingIntLength(text) != text.size() || *number < 0 || *number > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

// The empty result still reaches the caller, which must then send nothing, as the message claims.
std::optional<std::uint16_t> Require(const char* name, const char* missing) {
    auto value = Read(name);
    if (!value) AppContext::Instance().Ui().MessageBox(missing, "", Mb::IconStop);
    return value;
}

}  // namespace

std::optional<std::uint16_t> GuardWord() { return Read(kGuardWordName); }
std::optional<std::uint16_t> RequireApplyNumber() { return Require(kApplyNumberName, kNoApplyNumber); }
std::optional<std::uint16_t> RequireGuardWord() { return Require(kGuardWordName, kNoGuardWord); }
std::optional<std::uint16_t> RequireMeterApplyNumber() { return Require(kMeterApplyNumberName, kNoMeterApplyNumber); }

}  // namespace DeviceCommandWords
