// The access code a wizard asks for on its first page. Every code is a setting among the user's values
// (ZEF.conf), never a constant of the program, and each wizard's setting has a default that holds while
// ZEF.conf does not set it:
//   offset_slope_access_code = 706   the offset/slope wizard of the analogue input modules
//   ph_access_code           = 582   the pH wizard
//   strain_gauge_access_code = 258   the strain-gauge wizard
//   inductance_access_code   = 149   the mutual-inductance wizard
// A wizard's code is three decimal digits; a value of ZEF.conf that is not is told, and the wizard goes no
// further (neither that value nor the default opens it).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Wizard {

// An access-code setting: its name, the code while it is not set (null: none, the feature says so), and how
// many decimal digits a code of it has.
struct AccessCodeSetting {
    const char* name;
    const char* byDefault = nullptr;
    std::size_t minDigits = 1;
    std::size_t maxDigits = 255;
};

inline constexpr AccessCodeSetting kOffsetSlopeAccessCode{"offset_slope_access_code", "706", 3, 3};
inline constexpr AccessCodeSetting kPhAccessCode{"ph_access_code", "582", 3, 3};
inline constexpr AccessCodeSetting kStrainGaugeAccessCode{"strain_gauge_access_code", "258", 3, 3};
inline constexpr AccessCodeSetting kInductanceAccessCode{"inductance_access_code", "149", 3, 3};

class AccessCode {
public:
    enum class Verdict { Right, Wrong, NotSet, Invalid };

    // A setting of any number of digits without a default.
    explicit AccessCode(const char* settingName) : m_setting{settingName} {}
    explicit AccessCode(const AccessCodeSetting& setting) : m_setting(setting) {}

    // Compares the typed text with the code exactly. A wrong code is told with "Код доступа не верен!"
    // (no icon, the application's title), a missing code or a value that is no code with a message that
    // names the setting.
    Verdict Check(const std::string& typed) const;

private:
    struct Lookup {
        Verdict state;  // Right: a code is in force
        std::string code;  // the code, or the value that is none
    };
    Lookup Find() const;

    AccessCodeSetting m_setting;
};

}  // namespace Wizard
