// The zero adjustment of the ZEF devices' temperature and humidity sensors, without its widgets.
//
// The engineer types what a reference instrument measures; the sensor's zero offset is shifted so that the
// device shows that value. A reset clears the correction. The offsets are protected registers: each write
// goes between the guard word in 0x00FF and the guard word in 0x0011 (a setting, never a constant). While
// registers are exchanged the polling thread is held off. Every outcome is told through the application's
// user interface; bad input and a missing guard word send nothing.
#pragma once

#include "IntRegisters.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ZeroAdjustment {
public:
    enum Sensor { Temperature = 0, Humidity = 1 };
    enum class Outcome { Done, BadEntry, NoGuardWord, ReadFailed, OffsetOutOfRange, WriteFailed };

    using Wait = std::function<void(std::chrono::milliseconds)>;

    // `wait` pauses the exchange: after the polling thread is held off (so a polled read on the line ends)
    // and between reading and writing the offset.
    explicit ZeroAdjustment(IntRegisters& registers, Wait wait = Sleep);

    // "Применить": the typed reference value of the sensor becomes what the device shows.
    Outcome ApplyZeroCorrection(Sensor sensor, const std::string& typed);
    // "Сбросить": the sensor's zero offset becomes 0. Silent when it worked.
    Outcome ResetZeroCorrection(Sensor sensor);

    // The typed value, a "," read as the decimal point, leading number only; nothing when there is none or
    // it is outside the sensor's range: a temperature within (-40, 85), a humidity within [0, 100].
    static std::optional<float> ParseReference(Sensor sensor, const std::string& typed);
    // The value in hundredths, to the nearest one (25.3 is 2530 even though the float is just below).
    static int Hundredths(float value);

    static void Sleep(std::chrono::milliseconds duration);

private:
    struct Step {
        Outcome outcome = Outcome::Done;
        std::string detail;
    };
    Step ExchangeCorrection(Sensor sensor, float reference, std::uint16_t guard);
    // The three writes are all made whatever their results, so the protected write is always closed.
    Step WriteProtected(const char* offsetRegister, const std::string& value, std::uint16_t guard);

    IntRegisters& m_registers;
    Wait m_wait;
};
