/*
 * Checks a typed access code against the one in the user's settings. StoredCode reads and
 * validates the setting, Compare turns that into one of three outcomes, and Require adds the
 * message for the two refusals.
 */
#include "AccessCode.h"

#include "model/AppContext.h"
#include "model/Text.h"

#include <algorithm>
#include <optional>

namespace AccessCode {

namespace {

constexpr const char* kWrongCode = "Код доступа не верен!";
constexpr const char* kNoCode = "Не задан код доступа юстировки (значение %s в ZEF.conf).\nЮстировка невозможна.";

std::optional<std::string> StoredCode(const char* settingName) {
    const auto stored = AppContext::Instance().Settings().Read(SettingsStore::Scope::User, settingName);
    if (!stored) return std::nullopt;
    // Blanks around the stored code are dropped before the test: " 0123 " counts as "0123", while
    // "12a" counts as not set.
    std::string code = Text::Trim(*stored);
    const bool digits = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return std::nullopt;
    return code;
}

}  // namespace

Check Compare(const char* settingName, const std::string& typed) {
    const auto code = StoredCode(settingName);
    if (!code) return Check::NotSet;
    // Compared as text, not as numbers, so "0123" and "123" differ.
    return typed == *code ? Check::Right : Check::Wrong;
}

bool Require(const char* settingName, const std::string& typed) {
    UserInterface& ui = AppContext::Instance().Ui();
    switch (Compare(settingName, typed)) {
        case Check::Right: return true;
        case Check::Wrong: ui.MessageBox(kWrongCode, "", Mb::Ok); return false;
        case Check::NotSet: ui.MessageBox(Text::Format(kNoCode, settingName), "", Mb::IconStop); return false;
    }
    return false;
}

}  // namespace AccessCode
