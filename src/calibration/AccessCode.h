// The access codes of the calibration wizards: settings among the user's values (ZEF.conf), never
// constants of the program, each a text of decimal digits:
//   strain_gauge_access_code = <digits>
//   inductance_access_code   = <digits>
// A wizard whose code is not set says so and goes no further.
#pragma once

#include <string>

namespace AccessCode {

inline constexpr const char* kStrainGaugeName = "strain_gauge_access_code";
inline constexpr const char* kInductanceName = "inductance_access_code";

enum class Check { Right, Wrong, NotSet };

// Compares the typed code with the setting exactly. A setting that is missing or is no text of digits
// counts as not set (the code field takes digits only, so such a code could never be typed).
Check Compare(const char* settingName, const std::string& typed);

// Compare, with the user told of a wrong code ("Код доступа не верен!") or of a missing setting; true
// only for the right code.
bool Require(const char* settingName, const std::string& typed);

}  // namespace AccessCode
