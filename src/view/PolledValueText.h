// Texts the parameter view shows for the polled values that the device encodes: input and output bits,
// the measuring status of "srd" and the comment of "rd.rs".
#pragma once

#include <string>

namespace PolledValueText {

// Bit `bit` of an input ("r.cn") or output ("s.do") word: "включен" or "отключен".
std::string SwitchState(long long bits, int bit);

// The status word of "Rd.St" and "Stat" as the value column shows it: "0x%02x".
std::string StatusWord(long long status);

// The measuring status of "srd".
std::string MeasuringStatus(long long code);

// The comment of "rd.rs": pH when the sensor type "sen.t" is its first item, else the redox potential.
std::string RedoxOrPhComment(bool sensorIsPh);

}  // namespace PolledValueText
