/*
 * Shifts or clears a sensor's zero offset by exchanging registers through IntRegisters. A
 * correction checks the typed value and the guard word first, then reads the measured value and
 * the offset, computes the new offset and writes it between the guard writes. A reset needs no
 * reading and writes 0 the same way. Both carry the result out of the exchange as a Step, whose
 * detail text becomes the message once the ScanPause is gone.
 */
#include "ZeroAdjustment.h"

#include "ScanPause.h"
#include "devices/DeviceCommandWords.h"
#include "model/AppContext.h"
#include "model/Text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

namespace {

struct SensorRegisters {
    const char* measured;  // hundredths of the shown unit, offset included
    const char* offset;    // hundredths
};
// Indexed by Sensor: entry 0 is the temperature, entry 1 the humidity. A change in the order of
// either must be made in both.
constexpr SensorRegisters kRegisters[] = {{"0x0102", "0x00A2"}, {"0x0103", "0x00A5"}};
constexpr const char* kOpenGuardRegister = "0x00FF";
constexpr const char* kCloseGuardRegister = "0x0011";

// The temperature sensor works within (-40, 85) °C, bounds excluded; a humidity is any relative humidity
// a reference can show, 0 % and 100 % included.
constexpr float kLowestTemperature = -40.0f;
constexpr float kHighestTemperature = 85.0f;
constexpr float kDriestHumidity = 0.0f;
constexpr float kWettestHumidity = 100.0f;

constexpr std::chrono::milliseconds kPollEnds{300};
constexpr std::chrono::milliseconds kBeforeWrite{600};

constexpr const char* kBadEntry = "Введено некорректное значение";
constexpr const char* kBadEntryCaption = "Ошибка ввода данных";
constexpr const char* kReadFailed = "Не удалось прочитать параметр %s.";
constexpr const char* kReadFailedCaption = "Ошибка чтения";
constexpr const char* kDone = "Операция выполнена успешно";
constexpr const char* kDoneCaption = "Сообщение";
constexpr const char* kFailedCaption = "Ошибка юстировки";
constexpr const char* kOffsetOutOfRange =
    "Новое смещение нуля %lld не помещается в регистр %s (от -32768 до 32767).\nЗначение не записано в прибор.";

void Tell(const std::string& text, const char* caption) {
    AppContext::Instance().Ui().MessageBox(text, caption, Mb::IconWarning);
}

// The guard word as unsigned decimal text, widened to the type that "%u" expects.
std::string GuardText(std::uint16_t guard) { return Text::Format("%u", unsigned{guard}); }

}  // namespace

ZeroAdjustment::ZeroAdjustment(IntRegisters& registers, Wait wait) : m_registers(registers), m_wait(std::move(wait)) {}

void ZeroAdjustment::Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

std::optional<float> ZeroAdjustment::ParseReference(Sensor sensor, const std::string& typed) {
    // "25,3" becomes "25.3" before parsing; otherwise the leading number would end at the comma
    // and 25 would be taken.
    const std::string text = Text::ReplaceAll(typed, ",", ".");
    const auto number = Text::ParseLeadingDouble(text);
    if (!number || Text::Trim(text).empty()) return std::nullopt;
    const auto value = static_cast<float>(*number);
    // Both tests are written as what is accepted, so a NaN, for which each comparison is false, is
    // refused.
    const bool inRange = sensor == Humidity ? value >= kDriestHumidity && value <= kWettestHumidity
                                            : value > kLowestTemperature && value < kHighestTemperature;
    if (!inRange) return std::nullopt;
    return value;
}

// 25.3 is held as about 25.299999, which gives 2529.9999 hundredths; a plain cast would cut that
// to 2529.
int ZeroAdjustment::Hundredths(float value) { return static_cast<int>(std::lround(double{value} * 100.0)); }

ZeroAdjustment::Outcome ZeroAdjustment::ApplyZeroCorrection(Sensor sensor, const std::string& typed) {
    const auto reference = ParseReference(sensor, typed);
    if (!reference) {
        Tell(kBadEntry, kBadEntryCaption);
        return Outcome::BadEntry;
    }
    // Asked for before the exchange starts, so without a guard word polling is not paused and no
    // register is touched.
    const auto guard = DeviceCommandWords::RequireGuardWord();
    if (!guard) return Outcome::NoGuardWord;
    // Polling resumes before any message is shown.
    const Step step = ExchangeCorrection(sensor, *reference, *guard);
    switch (step.outcome) {
        case Outcome::Done: Tell(kDone, kDoneCaption); break;
        case Outcome::ReadFailed: Tell(Text::Format(kReadFailed, step.detail.c_str()), kReadFailedCaption); break;
        // An offset out of range and a failed write arrive with their whole message in detail,
        // while a failed read brings only the register's name for kReadFailed.
        default: Tell(step.detail, kFailedCaption); break;
    }
    return step.outcome;
}

ZeroAdjustment::Step ZeroAdjustment::ExchangeCorrection(Sensor sensor, float reference, std::uint16_t guard) {
    const SensorRegisters& r = kRegisters[sensor];
    // Held through both reads, the wait and the writes, and released on each return, so no polled
    // read starts in between.
    ScanPause pause;
    m_wait(kPollEnds);
    const RegisterResult measured = m_registers.ReadIntRegister(r.measured);
    if (measured.failed) return {Outcome::ReadFailed, r.measured};
    const RegisterResult offset = m_registers.ReadIntRegister(r.offset);
    if (offset.failed) return {Outcome::ReadFailed, r.offset};
    m_wait(kBeforeWrite);

    // The measured value already includes the old offset, so the sensor's own reading is measured
    // minus offset, and the new offset is the reference minus that reading. With an offset of 50,
    // a measured 2480 and a typed 25.3 (2530), the result is 50 + 2530 - 2480 = 100; the sensor's
    // own 2430 plus 100 then shows 2530.
    const long long corrected = Text::LeadingInt(offset.value) + Hundredths(reference) - Text::LeadingInt(measured.value);
    // The offset register holds a signed 16-bit number: a value beyond it would arrive as another offset.
    if (corrected < std::numeric_limits<std::int16_t>::min() || corrected > std::numeric_limits<std::int16_t>::max())
        return {Outcome::OffsetOutOfRange, Text::Format(kOffsetOutOfRange, corrected, r.offset)};
    return WriteProtected(r.offset, Text::Format("%lld", corrected), guard);
}

ZeroAdjustment::Outcome ZeroAdjustment::ResetZeroCorrection(Sensor sensor) {
    const auto guard = DeviceCommandWords::RequireGuardWord();
    if (!guard) return Outcome::NoGuardWord;
    Step step;
    {
        // The inner block ends the pause before a failure is told; a message box inside it would
        // hold polling off until the engineer closed it.
        ScanPause pause;
        m_wait(kPollEnds);
        step = WriteProtected(kRegisters[sensor].offset, "0", *guard);
    }
    // A reset that did not reach the device is said, lest the old correction pass for cleared.
    if (step.outcome != Outcome::Done) Tell(step.detail, kFailedCaption);
    return step.outcome;
}

ZeroAdjustment::Step ZeroAdjustment::WriteProtected(const char* offsetRegister, const std::string& value,
                                                    std::uint16_t guard) {
    const std::string guardText = GuardText(guard);
    // A braced list is evaluated from left to right, which guarantees the order open, offset,
    // close. Moving these calls into function arguments would lose that order.
    const RegisterResult writes[] = {
        m_registers.WriteIntRegister(kOpenGuardRegister, guardText),
        m_registers.WriteIntRegister(offsetRegister, value),
        m_registers.WriteIntRegister(kCloseGuardRegister, guardText),
    };
    // The first failure in order is the one told, so a refused opening is reported rather than the
    // errors that follow from it. WriteFailed covers all three writes and does not say by itself
    // that the offset is unchanged.
    for (const RegisterResult& w : writes)
        if (w.failed) return {Outcome::WriteFailed, w.errorText};
    // A default Step means Done with no detail.
    return {};
}
