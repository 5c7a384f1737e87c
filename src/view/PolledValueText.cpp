/*
 * Turns raw polled numbers into display texts; the functions keep no state, and their results
 * depend on the arguments alone.
 */
#include "PolledValueText.h"

#include "model/Text.h"

namespace PolledValueText {

std::string SwitchState(long long bits, int bit) {
    // The bound keeps the shift inside a long long; bit must not be negative. For bits = 5, bits 0
    // and 2 give "включен" and bit 1 "отключен".
    return bit < 63 && ((bits >> bit) & 1) ? "включен" : "отключен";
}

// Two digits are a minimum width: 5 gives "0x05" and 300 gives "0x12c".
std::string StatusWord(long long status) { return Text::Format("0x%02x", static_cast<unsigned>(status)); }

std::string MeasuringStatus(long long code) {
    switch (code) {
        case 0: return "Измерение успешно.";
        case 240: return "Значение заведомо неверно.";
        case 246: return "Данные не готовы.";
        case 247: return "Датчик отключен.";
        case 250: return "Измеренное значение слишком велико.";
        case 251: return "Измеренное значение слишком мало.";
        case 253: return "Обрыв датчика.";
        case 255: return "Некорректный юстировочный коэффициент.";
        default: return "Не могу преобразовать ответ.";
    }
}

std::string RedoxOrPhComment(bool sensorIsPh) {
    return sensorIsPh ? "Измеренное значение pH" : "Измеренное значение ОВП, мВ";
}

}  // namespace PolledValueText
