// The access code a wizard asks for on its first page. Every code is a setting among the user's values
// (ZEF.conf), never a constant of the program: a string of decimal digits.
//   offset_slope_access_code = <digits>   the offset/slope wizard of the analogue input modules
//   ph_access_code           = <digits>   the pH wizard
// When the wizard's code is not set, the wizard says so and goes no further.
#pragma once

#include <optional>
#include <string>

namespace Wizard {

inline constexpr const char* kOffsetSlopeAccessCodeName = "offset_slope_access_code";
inline constexpr const char* kPhAccessCodeName = "ph_access_code";

class AccessCode {
public:
    enum class Verdict { Right, Wrong, NotSet };

    explicit AccessCode(const char* settingName) : m_settingName(settingName) {}

    // The code of the settings, blanks trimmed; nothing when it is missing or is not all decimal digits.
    std::optional<std::string> Stored() const;
    // Compares the typed text with the code exactly. A wrong code is told with "Код доступа не верен!"
    // (no icon, the application's title), a missing code with a message that names the setting.
    Verdict Check(const std::string& typed) const;

private:
    const char* m_settingName;
};

}  // namespace Wizard
