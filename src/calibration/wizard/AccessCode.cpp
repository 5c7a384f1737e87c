/*
 * Decides whether a typed code opens a wizard. Find first settles which code is in force, from the
 * user's settings or the built-in default, and Check then either reports a configuration problem
 * or compares the typed text. Messages are shown here, so callers need only test for Right.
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
constexpr const char* kNotACode =
    "Код доступа к юстировке в ZEF.conf (значение %s = \"%s\") должен состоять из %s.\nЮстировка не может быть "
    "продолжена.";

bool AllDigits(const std::string& text) {
    // True for empty text as well; Find rejects that through the minimum length, provided it is at
    // least 1.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string DigitsText(const AccessCodeSetting& setting) {
    if (setting.minDigits == 3 && setting.maxDigits == 3) return "трёх десятичных цифр";
    if (setting.minDigits == setting.maxDigits) return Text::Format("%zu десятичных цифр", setting.minDigits);
    return Text::Format("%zu–%zu десятичных цифр", setting.minDigits, setting.maxDigits);
}

}  // namespace

AccessCode::Lookup AccessCode::Find() const {
    const auto stored = AppContext::Instance().Settings().Read(SettingsStore::Scope::User, m_setting.name);
    // The default applies only when the setting is absent. A stored value that is malformed does
    // not fall back to it.
    if (!stored) return m_setting.byDefault ? Lookup{Verdict::Right, m_setting.byDefault} : Lookup{Verdict::NotSet, {}};
    std::string code = Text::Trim(*stored);
    // The length is checked after trimming: with limits of 3 and 3, " 12 " becomes "12" and is
    // Invalid, as are "1234" and "12a".
    const bool fits = code.size() >= m_setting.minDigits && code.size() <= m_setting.maxDigits && AllDigits(code);
    return {fits ? Verdict::Right : Verdict::Invalid, code};
}

AccessCode::Verdict AccessCode::Check(const std::string& typed) const {
    UserInterface& ui = AppContext::Instance().Ui();
    const Lookup found = Find();
    switch (found.state) {
        case Verdict::NotSet: ui.MessageBox(Text::Format(kCodeNotSet, m_setting.name), "", Mb::IconStop); return found.state;
        case Verdict::Invalid:
            ui.MessageBox(Text::Format(kNotACode, m_setting.name, found.code.c_str(), DigitsText(m_setting).c_str()), "",
                          Mb::IconStop);
            return found.state;
        default: break;
    }
    // The typed text is not trimmed, unlike the stored value, so a stray space makes it Wrong.
    if (typed != found.code) {
        ui.MessageBox(kWrongCode, "", Mb::Ok);
        return Verdict::Wrong;
    }
    return Verdict::Right;
}

}  // namespace Wizard
