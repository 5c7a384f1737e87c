// What "Продолжить" of the input modules' calibration mode dialog decides, without its widgets: the
// access code of the chosen type (a setting), the sensor code written into the module over the maker's
// ASCII protocol and read back the same way, and the run that follows.
//
// The access codes are settings among the user's values (ZEF.conf), one number of one to three decimal
// digits per type, each with its default while ZEF.conf holds none of it:
//   input_calibration_code_1 = 109, _2 = 113, _3 = 121, _4 = 119
// A value in ZEF.conf that is no such number is said and the calibration goes no further.
#pragma once

#include "KesmarLink.h"

#include <optional>
#include <string>

class DeviceModelHooks;

// Wrong access codes typed since the last right one or since the last time the mode dialog was closed
// for them; every fourth closes it.
extern int g_wrongCodeCount;

namespace InputCalibration {

inline constexpr int kWrongCodesBeforeClosing = 4;

// The setting that holds the access code of a type 1 to 4.
const char* AccessCodeSettingName(int type);

// The code a type's setting gives: ZEF.conf's value, blanks trimmed, or the default when it has none;
// nothing, with the value as it stands in `refused`, when that value is no number of one to three digits.
struct AccessCodeSettingValue {
    std::optional<std::string> code;
    std::string refused;
};
AccessCodeSettingValue StoredAccessCode(int type);

// What follows "Продолжить".
struct Choice {
    enum class Next { Stay, Cancel, Run };
    Next next = Next::Stay;
    int type = 0;
    std::string instruction;
    int channel = -1;

    static Choice Stay() { return {}; }
    static Choice Cancel() { return {Next::Cancel, 0, {}, -1}; }
};

// The notes around the run, by the current device model: what to prepare before it, how to return the
// module to normal work after it. Empty for a model that has none.
struct RunNotes {
    std::string before;
    std::string after;
};
RunNotes NotesFor(const DeviceModelHooks* model, int deviceType, int calibrationType);

class ModeChoice {
public:
    explicit ModeChoice(KesmarLink& link) : m_link(link) {}

    // The chosen type, the sensor list's and the input list's selections (-1: none) and the typed code.
    Choice Continue(int type, int sensor, int input, const std::string& typedCode);

    // The sensor code (data: code, 0, input) written to 'in-t', then read back over the same protocol,
    // asking to repeat after a failure. False when the engineer gave up.
    bool WriteSensorCode(int code, int input);

private:
    KesmarLink& m_link;
};

}  // namespace InputCalibration
