#include "InductanceCalibration.h"

#include "Spline.h"
#include "calibration/CalibrationSteps.h"
#include "calibration/wizard/AccessCode.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <vector>

namespace CalibrationMI {

namespace {

// Bit 7 of the status word: the calibration failed.
constexpr long long kCalibrationFailedBit = 0x80;

constexpr const char* kCalibrationFailed = "Ошибка калибровки!";
constexpr const char* kBadCount = "Введите значение от 2 до 21.";
constexpr const char* kReadCaption = "Ошибка чтения \"%s\"";
constexpr const char* kWriteCaption = "Ошибка записи параметра %s.";
constexpr const char* kSameInductance =
    "Индуктивность точки №%zu (%s) равна индуктивности точки №%zu (%s): точки не задают характеристику.\r\nЗначения "
    "не записаны в прибор.";
constexpr const char* kNoSpline =
    "Точки не задают характеристику: коэффициенты сплайна не могут быть вычислены.\r\nЗначения не записаны в прибор.";

constexpr const char* kVariantNote = "(зависит от исполнения, ЛК1: -10 мГн, ЛК2: 0 мГн)";
constexpr const char* kLowerEnd =
    "1) Подключите ко входу прибора магазин взаимной индуктивности P5017.\r\n\r\n2) Установите на магазине Р5017 "
    "значение взаимной индуктивности, соответствующее минимальному значению диапазона измерения прибора  %s.\r\n\r\n"
    "3) Нажмите кнопку «Продолжить», чтобы выполнить юстировку минимального значения.";
constexpr const char* kUpperEnd =
    "1) Установите на магазине P5017 значение взаимной индуктивности, соответствующее 10 мГн (максимальный уровень "
    "измеряемой взаимной индуктивности).\r\n\r\n2) Нажмите кнопку «Продолжить», чтобы выполнить юстировку "
    "максимального значения.";

constexpr const char* kZeroValue = "0.000";

using CalibrationSteps::Warn;

std::unique_ptr<Parameter> FloatCell(const char* name, std::optional<int> index = std::nullopt) {
    auto p = std::make_unique<Parameter>(name);
    ShapeCommand(*p, {name, "float", "", index});
    p->SetValueFromText(kZeroValue, false);
    return p;
}

// A value of the table as the device receives it: single precision.
float PointValue(const Parameter& p) { return static_cast<float>(Text::LeadingDouble(p.m_value)); }

}  // namespace

std::unique_ptr<Parameter> MakeInductanceCell(int row) { return FloatCell("uU.Pn", row); }

std::unique_ptr<Parameter> MakeQuantityCell() { return FloatCell("FV"); }

std::unique_ptr<Parameter> MakeMeasuringCell() { return FloatCell("Rd.fH"); }

// Readings 8, 4 and 2 give 8, then 6, then 4, so late readings count more than in a plain mean
// (4.67). Because 0 stands for "no reading yet", a running value of exactly 0 is replaced by the
// next reading instead of being averaged with it.
float RunningValue(float running, float reading) { return running == 0.0f ? reading : (running + reading) / 2.0f; }

InductanceCalibration::InductanceCalibration(DocumentAccess* document, CalibrationLink link)
    : m_document(document), m_link(link) {}

InductanceCalibration::FirstStep InductanceCalibration::Next(const std::string& typedCode, int kind, int userKind) const {
    if (Wizard::AccessCode(Wizard::kInductanceAccessCode).Check(typedCode) != Wizard::AccessCode::Verdict::Right) return FirstStep::Stay;
    if (kind < 0) return FirstStep::ShowKinds;
    if (kind == Factory) return FirstStep::FactoryLowerEnd;
    if (userKind == Typed) return FirstStep::TypedTable;
    if (userKind == Measured) return FirstStep::MeasuredTable;
    return FirstStep::Stay;
}

// ---- the factory steps ----

std::string InductanceCalibration::LowerEndInstruction() const {
    // The note stays in the text when there is no document or the read is not done, so the
    // instruction can be shown without an answer from the device.
    std::string variant = kVariantNote;
    if (m_document) {
        const ExchangeOutcome read = m_link.Read(CommandParameter{"tdev", "-10 мГн:0 мГн", "", std::nullopt});
        if (read.done) variant = read.value;
    }
    return Text::Format(kLowerEnd, variant.c_str());
}

std::string InductanceCalibration::UpperEndInstruction() { return kUpperEnd; }

bool InductanceCalibration::MeasureEnd(const char* command) const {
    return CalibrationSteps::SendCommand(m_link, CommandParameter{command, "void", "", std::nullopt});
}

bool InductanceCalibration::MeasureLowerEnd() const { return MeasureEnd("zU.Sh"); }
bool InductanceCalibration::MeasureUpperEnd() const { return MeasureEnd("zU.Sc"); }

// The store, then the device's verdict: a calibration it reports failed is told, and the wizard closes
// all the same, since the store did happen.
bool InductanceCalibration::Store() const {
    if (!CalibrationSteps::StoreCoefficients(m_link)) return false;
    // The status is looked at only after a successful store. A word of 0x81 has the failure bit
    // and brings the message, 0x01 does not; if no status can be read, nothing is told and the
    // store still counts as done.
    if (const auto status = m_link.ReadPolledInt(m_document, "Rd.St"); status && (*status & kCalibrationFailedBit))
        Warn(kCalibrationFailed);
    return true;
}

InductanceCalibration::Finish InductanceCalibration::StoreFactory() const {
    return Store() ? Finish::Closed : Finish::Stay;
}

// ---- the point table ----

std::optional<int> InductanceCalibration::PointCount(const std::string& typed) {
    // Text without a leading number is refused in the same way as a number out of range. The range
    // is tested on the parsed value before the cast, so the narrowing to int cannot change it.
    const auto count = Text::ParseLeadingIntAuto(typed);
    if (!count || *count < kMinPoints || *count > kMaxPoints) {
        Warn(kBadCount);
        return std::nullopt;
    }
    return static_cast<int>(*count);
}

std::optional<float> InductanceCalibration::Measure(Parameter& measuring) const {
    UserInterface& ui = AppContext::Instance().Ui();
    ui.SetWaitCursor(true);
    float running = 0.0f;
    bool read = true;
    // The first failed read ends the loop and discards the readings before it. A read that
    // succeeds but yields no float leaves the running value as it was, yet still uses up one of
    // the passes.
    for (int i = 0; i < kReadings; ++i) {
        read = m_link.Read(measuring);
        if (!read) break;
        if (const auto reading = CalibrationLink::RawFloat(measuring)) running = RunningValue(running, *reading);
    }
    // The message is read with the ordinary cursor.
    ui.SetWaitCursor(false);
    if (!read) {
        Warn(measuring.m_errorText, Text::Format(kReadCaption, measuring.m_name.c_str()));
        return std::nullopt;
    }
    return running;
}

InductanceCalibration::Finish InductanceCalibration::StoreTable(std::span<Parameter* const> inductances,
                                                                std::span<const Parameter* const> quantities) const {
    const std::size_t n = std::min(inductances.size(), quantities.size());
    std::vector<float> x;
    std::vector<float> y;
    for (std::size_t i = 0; i < n; ++i) {
        x.push_back(PointValue(*inductances[i]));
        y.push_back(PointValue(*quantities[i]));
        // The spline takes the points in any order of inductance, but one inductance cannot map to two
        // quantities: the message names the rows, which the solver's zero pivot would not.
        for (std::size_t j = 0; j < i; ++j)
            if (x[j] == x[i]) {
                Warn(Text::Format(kSameInductance, i + 1, inductances[i]->m_value.c_str(), j + 1,
                                  inductances[j]->m_value.c_str()));
                return Finish::Stay;
            }
    }
    const auto coefficients = SolveSpline(x, y);
    if (!coefficients) {
        Warn(kNoSpline);
        return Finish::Stay;
    }

    for (std::size_t i = 0; i < n; ++i) {
        Parameter& point = *inductances[i];
        if (!m_link.Write(point)) {
            Warn(point.m_errorText, Text::Format(kWriteCaption, point.m_name.c_str()));
            return Finish::Stay;
        }
    }
    for (std::size_t j = 0; j < coefficients->size(); ++j) {
        // Nine significant digits keep every coefficient as single precision holds it, small ones too.
        const CommandParameter coefficient{"uU.Kf", "float", Text::Format("%.9g", double{(*coefficients)[j]}),
                                           static_cast<int>(j)};
        if (const ExchangeOutcome written = m_link.Write(coefficient); !written.done) {
            Warn(written.errorText, Text::Format(kWriteCaption, coefficient.name.c_str()));
            return Finish::Stay;
        }
    }
    return Store() ? Finish::Closed : Finish::Stay;
}

}  // namespace CalibrationMI
