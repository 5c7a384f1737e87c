/*
 * Carries out the strain-gauge calibration along one of two paths, which Next chooses after
 * checking the access code. The factory path writes a sensitivity, has the device measure both
 * ends of its range and stores the coefficients. The user path gathers voltage, percentage and
 * value of two points in m_points, scales them to the ends of the range and writes the results.
 * Next must come first, because later commands and lookups use the channel it keeps. StoreUser
 * also needs TakeVoltage and ReadInput to have filled both points.
 */
#include "StrainGaugeCalibration.h"

#include "StrainGaugeScaling.h"
#include "calibration/CalibrationSteps.h"
#include "calibration/wizard/AccessCode.h"
#include "link/DocumentAccess.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <thread>

namespace CalibrationSG {

namespace {

using namespace std::chrono_literals;

// The pause between an accepted low-end command and the wizard's next step.
constexpr std::chrono::milliseconds kAfterLowEnd = 400ms;
// Channel indexes 0 to 3 get the sensitivity write and the measuring commands; for a higher index
// these steps succeed without sending anything.
constexpr int kCommandChannels = 4;
// Bits 5 to 8 of the status word: the calibration failed.
constexpr long long kCalibrationFailedBits = 0x1E0;

constexpr const char* kSensitivityCaption = "Параметр чувствительности";
constexpr const char* kCalibrationFailed = "Ошибка калибровки!";
constexpr const char* kUserStatusFailed = "Ошибка юстировки! Пожалуйста, повторите операцию юстировки.";
constexpr const char* kRangeNotUpdated =
    "Калибровка прошла успешно, но не удалось обновить значения минимума и максимума величины (v.Min и v.Max).";
constexpr const char* kNoSens = "В описании прибора нет параметра чувствительности (Sens) канала №%i.";
constexpr const char* kNoRange =
    "Для чувствительности «%s» не известен диапазон входного напряжения.\r\nВыберите другую чувствительность.";
constexpr const char* kSamePercent =
    "Меньшее и большее значения физической величины заданы при одном и том же проценте диапазона (%.0f %%): "
    "коэффициенты не могут быть вычислены.\r\nВведите разные значения.";
// The placeholder takes "меньшего" or "большего", whichever point lacks its voltage.
constexpr const char* kNotMeasured =
    "Напряжение %s значения физической величины не измерено.\r\nДождитесь показаний напряжения на его шаге.";

constexpr const char* kLowEnd =
    "1) Подайте на вход прибора значение напряжения %s мВ, соответствующее минимальному значению диапазона измерений "
    "для выбранной чувствительности.\r\n\r\n2) Нажмите кнопку «Продолжить», чтобы выполнить юстировку минимального "
    "значения.";
constexpr const char* kHighEnd = "Нажмите кнопку «Продолжить», чтобы выполнить юстировку максимального значения.";
constexpr const char* kLowerPoint =
    "1) Подать на вход прибора напряжение, которое будет соответствовать меньшему значению физической величины.\r\n"
    "2) Ввести меньшее значение физической величины в единицах и процентах от измеряемого диапазона.\r\n"
    "3) Нажать кнопку «Продолжить» для перехода к следующему шагу.\r\n\r\n";
constexpr const char* kUpperPoint =
    "1) Подать на вход прибора напряжение, которое будет соответствовать большему значению физической величины.\r\n"
    "2) Ввести большее значение физической величины в единицах и процентах от измеряемого диапазона.\r\n"
    "3) Нажать кнопку «Продолжить» для перехода к следующему шагу.\r\n\r\n";
constexpr const char* kUndefined = "<не определено>";
// Each placeholder takes one of the two lines below or an empty string, so one message can name
// both bad fields.
constexpr const char* kBadInput = "Неверно введены следующие данные:%s%s.";
constexpr const char* kBadPercent = "\r\n - значение величины в процентах";
constexpr const char* kBadUnits = "\r\n - значение величины в единицах";

using CalibrationSteps::Warn;

// Empty when either bound is unknown; callers take that as "no range".
std::string RangeText(int row) {
    const auto minimum = SensitivityRange(row, 0);
    const auto maximum = SensitivityRange(row, 1);
    return minimum && maximum ? Text::Format("%s..%s мВ", minimum->c_str(), maximum->c_str()) : std::string();
}

// The item of the enumeration that a value read from the device names (it reads blanks where the
// description writes "_"); -1 for none.
int EnumIndexOf(const Parameter& p, const std::string& value) {
    const auto items = Text::SplitNonEmpty(p.m_type, ':');
    // Both sides are brought to blanks and compared without case, so the value "A B" finds the
    // item "a_b".
    const std::string wanted = Text::UnderscoreToBlank(value);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Text::EqualsNoCase(Text::UnderscoreToBlank(items[i]), wanted)) return static_cast<int>(i);
    return -1;
}

// A decimal comma is accepted: "2,5" is read as 2.5. Without a number the result is empty, and the
// caller tells the engineer.
std::optional<float> ParseTyped(const std::string& typed) {
    const auto number = Text::ParseLeadingDouble(Text::ReplaceAll(typed, ",", "."));
    if (!number) return std::nullopt;
    return static_cast<float>(*number);
}

}  // namespace

// Gathers the 'Sens' parameters by channel index. Without a document or tree the map stays empty,
// and the later lookups find nothing.
StrainGaugeCalibration::StrainGaugeCalibration(DocumentAccess* document, CalibrationLink link, bool fourChannels, Wait wait)
    : m_document(document), m_link(link), m_fourChannels(fourChannels), m_wait(std::move(wait)) {
    if (DescBranch* root = document ? document->MainTree() : nullptr)
        root->FindParameterEx("Sens", &m_sensParams, nullptr, nullptr, 0);
}

void StrainGaugeCalibration::Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

// ---- the first page ----

std::vector<std::string> StrainGaugeCalibration::ChannelItems() const {
    // The texts count from 1 but the list positions from 0: "Канал №1" is channel 0 in Next.
    std::vector<std::string> items;
    for (int i = 1; i <= ChannelCount(); ++i) items.push_back(Text::Format("Канал №%i", i));
    return items;
}

std::vector<std::string> StrainGaugeCalibration::SensitivityItems() const {
    std::vector<std::string> lines;
    // The enumeration of channel 0 serves for all channels; if it is missing, the list is empty.
    const auto first = m_sensParams.find(0);
    if (first == m_sensParams.end()) return lines;
    const auto items = Text::SplitNonEmpty(first->second->m_type, ':');
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string line = Text::UnderscoreToBlank(items[i]);
        // An item beyond the range table is listed without a range; choosing it is refused.
        if (const std::string range = RangeText(static_cast<int>(i)); !range.empty()) line += " (" + range + ")";
        lines.push_back(line);
    }
    return lines;
}

// Checks the code, then kind and channel, then the sensitivity, and returns the step the page
// should take. A refusal at any check changes nothing in the device.
StrainGaugeCalibration::FirstStep StrainGaugeCalibration::Next(const std::string& typedCode, int kind, int channel,
                                                               int sensitivity) {
    if (Wizard::AccessCode(Wizard::kStrainGaugeAccessCode).Check(typedCode) != Wizard::AccessCode::Verdict::Right) return FirstStep::Stay;
    if (kind < 0 || channel < 0) return FirstStep::ShowKinds;
    // Kept before the paths part, since the user steps need the channel too.
    m_channel = channel;
    // The user path needs no selected sensitivity: PointInstruction reads the current one from the
    // device.
    if (kind == User) return FirstStep::UserLowerPoint;
    if (sensitivity < 0) return FirstStep::Stay;
    m_sensitivity = sensitivity;
    // Refused before the write, because the low-end instruction has to name the minimum voltage of
    // this sensitivity.
    if (!SensitivityRange(sensitivity, 0)) {
        const auto items = SensitivityItems();
        const auto index = static_cast<std::size_t>(sensitivity);
        Warn(Text::Format(kNoRange, index < items.size() ? items[index].c_str() : ""));
        return FirstStep::Stay;
    }
    if (channel < kCommandChannels) {
        Parameter* sens = ChannelSens();
        if (!sens) {
            Warn(Text::Format(kNoSens, channel + 1));
            return FirstStep::Stay;
        }
        // The parameter takes the item's text, not its position in the list.
        sens->m_value = sens->GetEnumItemText(sensitivity);
        if (!m_link.Write(*sens)) {
            Warn(sens->m_errorText, kSensitivityCaption);
            return FirstStep::Stay;
        }
    }
    return FirstStep::FactoryLowEnd;
}

// ---- the factory steps ----

std::string StrainGaugeCalibration::LowEndInstruction() const {
    // Next lets only a sensitivity with a known minimum through, so the empty fallback is not
    // expected after it.
    return Text::Format(kLowEnd, SensitivityRange(m_sensitivity, 0).value_or("").c_str());
}

std::string StrainGaugeCalibration::HighEndInstruction() { return kHighEnd; }

// Only a four-channel module gets the channel index: there channel 2 is sent as index 2, elsewhere
// the index stays unset.
CommandParameter StrainGaugeCalibration::ChannelCommand(const char* name, const char* type, std::string value) const {
    CommandParameter command{name, type, std::move(value), std::nullopt};
    if (m_fourChannels) command.index = m_channel;
    return command;
}

// True means that the wizard may go on, not that a command was sent.
bool StrainGaugeCalibration::MeasureEnd(const char* command) {
    if (m_channel >= kCommandChannels) return true;
    return CalibrationSteps::SendCommand(m_link, ChannelCommand(command, "void", ""));
}

// The pause follows only a successful step, before the caller can go on to the high end, and it
// blocks the calling thread when the wait is Sleep.
bool StrainGaugeCalibration::MeasureLowEnd() {
    if (!MeasureEnd("zU.Sh")) return false;
    m_wait(kAfterLowEnd);
    return true;
}

bool StrainGaugeCalibration::MeasureHighEnd() { return MeasureEnd("zU.Sc"); }

// Stores first and reads the status afterwards, so that the status can tell how the calibration
// ended.
StrainGaugeCalibration::Finish StrainGaugeCalibration::StoreFactory() {
    if (!CalibrationSteps::StoreCoefficients(m_link)) return Finish::Stay;
    const auto status = m_link.ReadPolledInt(m_document, "Rd.St");
    // One set bit of the mask is enough: 0x40 & 0x1E0 is not zero and fails, while 0x1F gives zero
    // and passes. A status that could not be read is not taken as a failure.
    if (status && (*status & kCalibrationFailedBits)) {
        Warn(kCalibrationFailed);
        return Finish::StatusFailed;
    }
    // Reads the sensitivity of every channel found, not just the chosen one, so that the document
    // shows what the device holds. This is skipped when the status could not be read.
    if (status)
        for (auto& [channel, sens] : m_sensParams) m_link.Read(*sens);
    return Finish::Closed;
}

// ---- the user steps ----

Parameter* StrainGaugeCalibration::ChannelSens() const {
    const auto it = m_sensParams.find(static_cast<std::uint16_t>(m_channel));
    return it == m_sensParams.end() ? nullptr : it->second;
}

// Looks the name up for the chosen channel; null when the document, its tree or the parameter is
// missing.
Parameter* StrainGaugeCalibration::MainParameter(const char* name) const {
    DescBranch* root = m_document ? m_document->MainTree() : nullptr;
    return root ? root->FindParameter(name, m_channel) : nullptr;
}

// The lower point starts from 'v.min', the upper from 'v.max'. If the read fails or gives no
// number, the point keeps the units it had.
void StrainGaugeCalibration::LoadPointUnits(Point point) {
    Parameter* p = MainParameter(point == Lower ? "v.min" : "v.max");
    if (!p || !m_link.Read(*p)) return;
    if (const auto units = Text::ParseLeadingDouble(p->m_value)) m_points[point].units = static_cast<float>(*units);
}

std::string StrainGaugeCalibration::PointInstruction(Point point) {
    const std::string& noData = Resources::String(kStringNoData);
    // The two steps show different placeholders for data that could not be read.
    const std::string unknown = point == Lower ? noData : std::string(kUndefined);
    std::string sensitivity = unknown;
    std::string range = unknown;
    if (Parameter* sens = ChannelSens(); sens && m_link.Read(*sens)) {
        sensitivity = sens->m_value;
        // The range is filled in separately, so a sensitivity that was read can stand beside an
        // unknown range.
        if (std::string r = RangeText(EnumIndexOf(*sens, sens->m_value)); !r.empty()) range = r;
    }
    return std::string(point == Lower ? kLowerPoint : kUpperPoint) + "Текущая чувствительность: " + sensitivity +
           "\r\nДиапазон: " + range;
}

std::string StrainGaugeCalibration::PercentText(Point point) const {
    // Rounded for display only: 33.4 is shown as "33", while the point keeps 33.4 until ReadInput
    // replaces it.
    return Text::Format("%.0f", double{m_points[point].percent});
}

std::string StrainGaugeCalibration::UnitsText(Point point) const {
    return Text::Format("%.3f", double{m_points[point].units});
}

// A missing reading changes only the returned text. The point keeps its last measured voltage, and
// that is the one StoreUser works with.
std::string StrainGaugeCalibration::TakeVoltage(Point point, std::optional<float> millivolts) {
    if (!millivolts) return Resources::String(kStringNoData);
    m_points[point].millivolts = *millivolts;
    return Text::Format("%.4f", double{*millivolts});
}

// Both fields are parsed before either is stored, so a bad one leaves the point unchanged.
bool StrainGaugeCalibration::ReadInput(Point point, const std::string& percent, const std::string& units) {
    const auto p = ParseTyped(percent);
    const auto u = ParseTyped(units);
    if (!p || !u) {
        Warn(Text::Format(kBadInput, p ? "" : kBadPercent, u ? "" : kBadUnits));
        return false;
    }
    m_points[point].percent = *p;
    m_points[point].units = *u;
    return true;
}

// Writes in a fixed order: scaled voltages, coefficient store, status check, then the range
// limits. ReenterPoints is returned only before the first write; later failures return Restart.
StrainGaugeCalibration::Finish StrainGaugeCalibration::StoreUser() {
    const PointValues& low = m_points[Lower];
    const PointValues& high = m_points[Upper];
    if (!low.millivolts || !high.millivolts) {
        // When both voltages are missing, the lower point is named first.
        Warn(Text::Format(kNotMeasured, low.millivolts ? "большего" : "меньшего"));
        return Finish::ReenterPoints;
    }
    // Scales each quantity by the points' percentages. For example, 2 mV at 20 % and 8 mV at 80 %
    // lie on a line that gives 0 mV at 0 % and 10 mV at 100 %.
    const auto voltages = ScaleToRange({low.percent, *low.millivolts}, {high.percent, *high.millivolts});
    const auto values = ScaleToRange({low.percent, low.units}, {high.percent, high.units});
    // Two points at the same percentage define no line. Both scalings use the same percentages, so
    // one message covers them.
    if (!voltages || !values) {
        Warn(Text::Format(kSamePercent, double{low.percent}));
        return Finish::ReenterPoints;
    }

    // The store command is sent only when the device has taken both voltages.
    for (const auto& [name, value] : {std::pair{"zu.fn", voltages->atZero}, std::pair{"zu.fx", voltages->atFull}}) {
        const ExchangeOutcome written = m_link.Write(ChannelCommand(name, "float", Text::Format("%f", double{value})));
        if (!written.done) {
            Warn(written.errorText);
            return Finish::Restart;
        }
    }
    if (!CalibrationSteps::StoreCoefficients(m_link)) return Finish::Restart;
    // As in StoreFactory, an unreadable status does not stop the work; only a failure bit does.
    if (const auto status = m_link.ReadPolledInt(m_document, "Rd.St"); status && (*status & kCalibrationFailedBits)) {
        Warn(kUserStatusFailed);
        return Finish::Restart;
    }
    // The limits follow the accepted calibration, so a failure here has its own message: the
    // coefficients are stored, only the range is not updated.
    for (const auto& [name, value] : {std::pair{"v.min", values->atZero}, std::pair{"v.max", values->atFull}}) {
        Parameter* p = MainParameter(name);
        if (p) p->m_value = Text::Format("%f", double{value});
        // A parameter the tree lacks is treated like a failed write.
        if (!p || !m_link.Write(*p)) {
            Warn(kRangeNotUpdated);
            return Finish::Restart;
        }
    }
    if (m_document) {
        // The error text is dropped, and the outcome stays Closed whatever this command reports.
        std::string ignored;
        m_document->SendInitCommand(ignored);
    }
    return Finish::Closed;
}

// The live voltage is looked up in the polled tree, unlike the range limits, which come from the
// main one. Null when it is not there.
Parameter* StrainGaugeCalibration::VoltageParameter() const {
    DescBranch* polled = m_document ? m_document->ScannersTree() : nullptr;
    return polled ? polled->FindParameter("Rd.fV", m_channel) : nullptr;
}

}  // namespace CalibrationSG
