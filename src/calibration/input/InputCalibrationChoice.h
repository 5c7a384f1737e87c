// What "Продолжить" of the input modules' calibration mode dialog decides, without its widgets: the
// access code of the chosen type (a setting), the sensor code written into the module over the maker's
// ASCII protocol and read back the same way, and the run that follows.
//
// The access codes are among the user's values (ZEF.conf), one decimal number per type, never constants
// of the program:
//   input_calibration_code_1 = <digits>     ... up to input_calibration_code_4
// A type whose code is not set says so and goes no further.
#pragma once

#include "KesmarLink.h"

#include <string>

class DeviceModelHooks;

// Wrong access codes typed since the last right one or since the last time the mode dialog was closed
// for them; every fourth closes it.
extern int g_wrongCodeCount;

namespace InputCalibration {

inline constexpr int kWrongCodesBeforeClosing = 4;

// The setting that holds the access code of a type 1 to 4.
const char* AccessCodeSettingName(int type);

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
