/*
 * Checks a typed access code against the digits stored in the user's settings. Check asks Stored
 * at each call and shows the message for either failure itself, so callers only look at the
 * verdict.
 */
#include "AccessCode.h"

#include "model/AppContext.h"
#include "model/Text.h"

#include <algorithm>

namespace Wizard {

namespace {

constexpr const char* kWrongCode = "Код доступа не верен!";
constexpr const char* kCodeNotSet =
    "Не задан код доступа к юстировке (значение %s в ZEF.conf).\nЮстировка не может быть продолжена.";

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> AccessCode::Stored() const {
    const auto stored = AppContext::Instance().Settings().Read(SettingsStore::Scope::User, m_settingName);
    if (!stored) return std::nullopt;
    std::string code = Text::Trim(*stored);
    // A value such as "12a4" counts as not set, so Check yields NotSet for it and not Wrong.
    if (!AllDigits(code)) return std::nullopt;
    return code;
}

AccessCode::Verdict AccessCode::Check(const std::string& typed) const {
    UserInterface& ui = AppContext::Instance().Ui();
    const auto code = Stored();
    if (!code) {
        ui.MessageBox(Text::Format(kCodeNotSet, m_settingName), "", Mb::IconStop);
        return Verdict::NotSet;
    }
    // Text is compared, not numbers, and the typed side is not trimmed: "0123" does not match
    // "123".
    if (typed != *code) {
        ui.MessageBox(kWrongCode, "", Mb::Ok);
        return Verdict::Wrong;
    }
    return Verdict::Right;
}

}  // namespace Wizard
