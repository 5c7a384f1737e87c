// What the real device link refuses of a parameter before or on the line, for the scripted links of the
// wizards' tests: a write whose value the parameter's registers cannot carry never leaves (DeviceIO's own
// encoding decides), and a read of no register is refused by the device like any request it cannot serve.
// A scripted link that took these would pass a wizard that sends nothing.
#pragma once

#include "model/Parameter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace LinkRefusals {

// True when nothing is sent: the error text is what the link gives.
inline bool NotSent(const Parameter& parameter, std::string& errorText) {
    std::vector<std::uint8_t> bytes;
    std::string refusal;
    if (parameter.EncodeRegisters(bytes, refusal) == 1) return false;
    errorText = refusal.empty() ? "Значение \"" + parameter.m_value + "\" не может быть передано в прибор" : refusal;
    return true;
}

// The device's refusal of a read, as the link reports an exception answer.
inline std::optional<std::string> RefusedRead(const Parameter& parameter) {
    if (parameter.m_registerCount != 0) return std::nullopt;
    return std::string("Не могу раскодировать ответ");
}

}  // namespace LinkRefusals
