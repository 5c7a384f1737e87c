/*
 * Does the work of the pH wizard apart from its widgets: checks the module's settings, supplies
 * the texts and readings of each step, writes the buffer values, judges the status word and stores
 * the result. Two choices steer it: the temperature source found by CheckParameters, which decides
 * what temperature is shown, and the mode set by ChooseMode, which picks the buffer command and
 * whether the slope is reported. Both must be set before the step pages use them. Settings are
 * looked up in the document's main tree and live values in its scanners tree; a missing document
 * or parameter comes back as null.
 */
#include "PhCalibration.h"

#include "calibration/CalibrationLink.h"
#include "calibration/wizard/CommandWrite.h"
#include "link/DocumentAccess.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <array>

namespace CalibrationPH {

namespace {

constexpr const char* kApply = "U.Apl";
// Both masks apply to the status word Rd.St: the first is looked at while a point waits, the
// second only after the coefficients are stored.
constexpr unsigned kWorkingBit = 0x10;
constexpr unsigned kFailedBit = 0x08;
constexpr double kLowestSlope = 0.96;
constexpr double kHighestSlope = 1.1;

constexpr const char* kReadFailed = "Не удалось прочитать параметр %s.";
constexpr const char* kCheckText = "%s: %s\n%s: %s\n%s: %s\n\nУказанные параметры верны?";
constexpr const char* kBadBuffer = "Введено некорректное значение!";
constexpr const char* kRepeat = "Пожалуйста, повторите операцию юстировки.";
constexpr const char* kTimeLimit =
    "Произошла ошибка при юстировке. Следует пересбросить питание прибора и провести юстировку заново.";
constexpr const char* kSlopeCaption = "Параметры электродной пары";
constexpr const char* kNoSlope = "Не удалось определить отклонение крутизны водородной характеристики.";
constexpr const char* kSlope = "Числовое значение отклонения крутизны водородной характеристики: %.2f";
constexpr const char* kWornSlope =
    "Числовое значение отклонения крутизны водородной характеристики: %.2f.\n\nПараметры электродной пары выходят "
    "за допустимые пределы. Рекомендуется заменить электроды.";

// Indexed by the item number of tco.t, so the order here must match the order of that parameter's
// items.
constexpr const char* kTemperatureParameters[] = {"TSe.T", "C.Tem"};

// The buffer parameters by mode, for the first and the second point.
constexpr std::array<const char*, 4> kFirstBuffers = {"U.pH1", "U.pHL", "U.Rx1", "U.RxL"};
// Null marks the modes with a single point, where step 2 has no buffer to write.
constexpr std::array<const char*, 4> kSecondBuffers = {nullptr, "U.pHH", nullptr, "U.RxH"};

constexpr const char* kInstructionStart[] = {"1) Поместите датчик в буферный раствор;",
                                             "1) Поместите датчик в первый буферный раствор;",
                                             "1) Поместите датчик во второй буферный раствор;"};
constexpr const char* kPhSteps =
    "\r\n\r\n2) Введите значение pH буферного раствора в соответствующее поле;\r\n\r\n3) Дождитесь устойчивых "
    "показаний в поле «Текущее значение pH»;\r\n\r\n4) Нажмите кнопку «Продолжить», чтобы выполнить юстировку";
constexpr const char* kOrpSteps =
    "\r\n\r\n2) Введите значение ОВП буферного раствора в соответствующее поле;\r\n\r\n3) Дождитесь устойчивых "
    "показаний в поле «Текущее значение ОВП, мВ»;\r\n\r\n4) Нажмите кнопку «Продолжить», чтобы выполнить юстировку";

UserInterface& Ui() { return AppContext::Instance().Ui(); }

const std::string& NoData() { return Resources::String(kStringNoData); }

Parameter* Find(DescBranch* tree, const char* name) { return tree ? tree->FindParameter(name, 0) : nullptr; }

}  // namespace

PhCalibration::PhCalibration(DeviceLink& link, DocumentAccess* document) : m_link(link), m_document(document) {}

Parameter* PhCalibration::Main(const char* name) const {
    return Find(m_document ? m_document->MainTree() : nullptr, name);
}

Parameter* PhCalibration::Polled(const char* name) const {
    return Find(m_document ? m_document->ScannersTree() : nullptr, name);
}

// ---- page 1 ----

PhCalibration::Check PhCalibration::CheckParameters() {
    Parameter* source = Main("tco.t");
    // The checks below depend on their order: the read refreshes the value, GetEnumIndex turns it
    // into an item, and only then is the item compared with the table's bounds.
    int item = -1;
    // An item naming no temperature parameter is as useless as an unreadable one.
    if (!source || m_link.ReadParameterFromDevice(*source, false) != 0 || !source->GetEnumIndex(source->m_value, item) ||
        item < 0 || item >= static_cast<int>(std::size(kTemperatureParameters))) {
        Ui().MessageBox(Text::Format(kReadFailed, source ? source->m_name.c_str() : "tco.t"), "Ошибка чтения",
                        Mb::IconWarning);
        return Check::Stay;
    }
    // Kept before the engineer is asked, so the source is known even when the answer is no.
    m_tempSource = item;

    std::string shown[3][2];
    const char* names[] = {kTemperatureParameters[item], "E.Crd", "p.Crd"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        Parameter* p = Main(names[i]);
        if (p) {
            // The old value is replaced before the read, so that it cannot pass for a fresh one in
            // the question if the read fails. The result needs no check here: the engineer sees
            // the text and decides.
            p->m_value = NoData();
            m_link.ReadParameterFromDevice(*p, false);
        }
        // A parameter the tree does not have still gets its line, under its bare name and with the
        // no-data text.
        shown[i][0] = p ? p->m_comment : names[i];
        shown[i][1] = p ? p->m_value : NoData();
    }
    const std::string text = Text::Format(kCheckText, shown[0][0].c_str(), shown[0][1].c_str(), shown[1][0].c_str(),
                                          shown[1][1].c_str(), shown[2][0].c_str(), shown[2][1].c_str());
    const int answer = Ui().MessageBox(text, "Проверка параметров", Mb::YesNo | Mb::IconInformation);
    return answer == Mb::IdYes ? Check::Confirmed : Check::Declined;
}

// Packs the two choices into one index for the buffer tables: kind 0 (pH) gives 0 or 1, kind 1
// (ORP) gives 2 or 3, the odd number being the one with two points. Kind 1 with a nonzero `points`
// gives 3, so U.RxL and U.RxH are written. Another kind leaves the mode as it was.
void PhCalibration::ChooseMode(int kind, int points) {
    if (kind == 0) m_mode = points != 0 ? 1 : 0;
    else if (kind == 1) m_mode = points != 0 ? 3 : 2;
}

// ---- the step pages ----

std::string PhCalibration::Instruction(int step, int mode) {
    if (step == 2 && !HasTwoPoints(mode)) return {};
    // Picks the opening sentence: 0 for the only solution, 1 for the first of two, 2 for the
    // second.
    const int start = step == 2 ? 2 : HasTwoPoints(mode) ? 1 : 0;
    std::string text = std::string(kInstructionStart[start]) + (IsOrp(mode) ? kOrpSteps : kPhSteps);
    // Only the pH points name which point they adjust.
    if (!IsOrp(mode) && HasTwoPoints(mode)) text += step == 2 ? " второй точки" : " первой точки";
    return text + ".";
}

const char* PhCalibration::TypedLabel(int mode) {
    return IsOrp(mode) ? "Введите значение ОВП буферного раствора, мВ:" : "Введите значение pH буферного раствора:";
}

const char* PhCalibration::CurrentLabel(int mode) {
    return IsOrp(mode) ? "Текущее значение ОВП, мВ:" : "Текущее значение pH:";
}

// Pairs each live parameter with the field that shows it. The temperature is included only when
// item 0 of tco.t is in use; for item 1 FixedTemperature supplies the text instead. A parameter
// absent from the scanners tree is left out of the list.
std::vector<CReading> PhCalibration::WatchedReadings(int valueField, int temperatureField) const {
    std::vector<CReading> records;
    if (Parameter* value = Polled("Rd.Rs")) records.push_back({valueField, value});
    if (m_tempSource == 0)
        if (Parameter* temperature = Polled("Rd.Tm")) records.push_back({temperatureField, temperature});
    return records;
}

std::optional<std::string> PhCalibration::FixedTemperature() const {
    if (m_tempSource != 1) return std::nullopt;
    // Nothing is read here: with source 1 C.Tem is the first parameter CheckParameters reads, and
    // its value in the tree is shown.
    const Parameter* set = Main("C.Tem");
    return set ? set->m_value : NoData();
}

Parameter* PhCalibration::Status() const { return Polled("Rd.St"); }

std::optional<std::string> PhCalibration::AcceptBuffer(const std::string& typed) {
    // A decimal comma is accepted: "6,86" becomes "6.86", and it is this changed text that goes on
    // to the device.
    std::string text = Text::ReplaceAll(typed, ",", ".");
    if (Text::ParseLeadingDouble(text)) return text;
    Ui().MessageBox(kBadBuffer, "Ошибка ввода", Mb::IconWarning);
    return std::nullopt;
}

const char* PhCalibration::BufferParameter(int step, int mode) {
    // The mode is checked before it is used as an index, as both tables have exactly four entries.
    if (mode < 0 || mode > 3) return nullptr;
    const auto index = static_cast<std::size_t>(mode);
    return step == 1 ? kFirstBuffers[index] : step == 2 ? kSecondBuffers[index] : nullptr;
}

bool PhCalibration::WriteBuffer(int step, const std::string& value) {
    const char* name = BufferParameter(step, m_mode);
    // No parameter for this step and mode means nothing to write, which counts as success.
    // Otherwise a failed write is told to the engineer and gives false.
    return !name || !Wizard::TellFailure(Wizard::WriteCommand(m_link, name, "float", value));
}

bool PhCalibration::IsStatus(const Wizard::Reading& reading) { return Text::EqualsNoCase(reading.name, "Rd.St"); }

bool PhCalibration::PointDone(const Wizard::Reading& reading) {
    // A read that failed says nothing: the point goes on waiting.
    if (reading.result != 0) return false;
    const auto word = Text::ParseLeadingIntAuto(reading.value);
    // Done means only that the working bit is clear: 0x10 and 0x18 keep waiting, while 0x08 ends
    // the wait although its failure bit is set. Text that is no integer also keeps waiting.
    return word && (static_cast<unsigned long long>(*word) & kWorkingBit) == 0;
}

std::string PhCalibration::TimeLimitMessage() { return kTimeLimit; }

// ---- the save page ----

PhCalibration::Store PhCalibration::Save() {
    if (Wizard::TellFailure(Wizard::WriteCommand(m_link, kApply, "float", ""))) return Store::Failed;
    Parameter* status = Status();
    // The store command has already succeeded, so a status that cannot be read does not turn it
    // into a failure; only the slope report and the refresh below are skipped.
    if (!status || m_link.ReadParameterFromDevice(*status, false) != 0) return Store::Done;
    const auto word = Text::ParseLeadingIntAuto(status->m_value);
    // The failure bit is tested before the slope is read, so no electrode report appears for a
    // calibration that has to be repeated.
    if (word && (static_cast<unsigned long long>(*word) & kFailedBit)) return Store::Repeat;
    if (!IsOrp(m_mode)) ReportSlope();
    // The settings shown at the start are read again, so the document's tree holds what the device
    // has after the store. A failed read here does not change the result.
    for (const char* name : {"E.Crd", "p.Crd"})
        if (Parameter* p = Main(name)) m_link.ReadParameterFromDevice(*p, false);
    return Store::Done;
}

void PhCalibration::ReportSlope() {
    // The command that stored the coefficients when written returns the slope when read, so this
    // belongs after the write in Save.
    const ExchangeOutcome apply = CalibrationLink(&m_link).Read(CommandParameter{kApply, "float", "", std::nullopt});
    std::optional<double> read;
    if (apply.done) read = Text::ParseLeadingDouble(apply.value);
    // A failed exchange and an answer that is no number both end here, with the same message.
    if (!read) {
        Ui().MessageBox(kNoSlope, kSlopeCaption, Mb::IconWarning);
        return;
    }
    // The value is narrowed to float before it is compared with the double limits, which matters
    // at the edges: 1.1 becomes about 1.10000002 and gets the advice to replace the electrodes,
    // while 1.02 is reported as normal.
    const float slope = static_cast<float>(*read);
    const double widened = slope;
    if (widened >= kLowestSlope && widened <= kHighestSlope)
        Ui().MessageBox(Text::Format(kSlope, widened), kSlopeCaption, Mb::IconInformation);
    else
        Ui().MessageBox(Text::Format(kWornSlope, widened), kSlopeCaption, Mb::IconWarning);
}

void PhCalibration::TellRepeat() { Ui().MessageBox(kRepeat, "Ошибка юстировки", Mb::IconWarning); }

}  // namespace CalibrationPH
