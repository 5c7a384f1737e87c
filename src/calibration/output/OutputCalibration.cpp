/*
 * Carries out the calibration of the analog outputs: lists their points, reads and drives the
 * chosen one, and writes its value back. The current point, its value and its attributes are
 * shared state that Select fills, Commit and Step change and WritePoint sends to the device.
 * Select must therefore come before a value can be written, and the end command closes the
 * sequence. Failures the engineer should know of are told in message boxes from here, so a caller
 * needs the results only to decide what to show next.
 */
#include "OutputCalibration.h"

#include "calibration/CalibrationLink.h"
#include "link/DeviceOperations.h"
#include "model/AppContext.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <optional>

namespace OutputCalibration {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLowPoint = "K4  выхода №%1i";
constexpr const char* kHighPoint = "K20 выхода №%1i";
constexpr const char* kDiscrete = "Дискретный";
constexpr const char* kReadFailed = "Комманда чтения CLB.K вернула ошибку:\n";
constexpr const char* kNotEditable =
    "Предупреждение:\nУ параметра %s:%i установлен атрибут 'Нередактируемый'.\n\nПродолжить юстировку?";
constexpr const char* kAttributeWriteFailed = "Комманда записи CLB.K (для изменения атрибутов) вернула ошибку:\n";
constexpr const char* kSelectFailed = "Комманда CLB.I вернула ошибку:\n";
constexpr const char* kWriteFailed = "Комманда записи CLB.K вернула ошибку:\n";
constexpr const char* kFinishFailed = "Комманда CLB.A вернула ошибку:\n";
constexpr const char* kRefused = "Значение точки юстировки - целое число от %i до %i; \"%s\" не записано в прибор.";

constexpr const char* kPointCommand = "CLB.K";
constexpr const char* kSelectCommand = "CLB.I";
constexpr const char* kFinishCommand = "CLB.A";

// The older ZEF10's row of the device types has six outputs.
constexpr int kSixOutputsType = 2;
constexpr auto kAfterFinish = 500ms;

UserInterface& Ui() { return AppContext::Instance().Ui(); }

void Tell(const std::string& text, unsigned style = Mb::Ok) { Ui().MessageBox(text, "", style); }

// 'CLB.K' of a point with its attributes.
Parameter PointParameter(int point) {
    Parameter p(kPointCommand);
    p.m_type = "int";
    p.m_registerCount = 1;
    p.m_indexed = 1;
    p.m_linearIndex = point;
    p.m_attributes = 1;
    return p;
}

// The whole trimmed text must be the number: for "12a" the leading integer is 12, but it covers 2
// of 3 characters, so the text is refused. "4096" parses fully and fails on the range.
std::optional<int> TypedValue(const std::string& typed) {
    const std::string text = Text::Trim(typed);
    const auto number = Text::ParseLeadingInt(text);
    if (!number || Text::LeadingIntLength(text) != text.size() || *number < kMinValue || *number > kMaxValue)
        return std::nullopt;
    return static_cast<int>(*number);
}

}  // namespace

Calibration::Calibration(DeviceLink* link, const OutputTypes& outputTypes, Wait wait)
    : m_link(link), m_outputTypes(outputTypes), m_wait(std::move(wait)) {}

std::vector<Point> Calibration::Points() {
    std::vector<Point> points;
    if (!m_link) return points;
    const int outputs = AppContext::Instance().m_deviceType == kSixOutputsType ? 6 : 8;
    for (int n = 1; n <= outputs; ++n) {
        Parameter* type = m_outputTypes[n - 1];
        if (!type) continue;
        // An output's kind must be known before the discrete test below, so a type that still
        // shows the no-data text is read now. If it stays unread, the output is listed as an
        // analog one.
        if (type->m_value == Resources::String(kStringNoData) && Ui().IsMenuItemChecked(kAutoReadMenuItem))
            m_link->ReadParameterFromDevice(*type, false);
        if (Text::EqualsNoCase(type->m_value, kDiscrete)) continue;
        // Output 3 gives the numbers 4 and 5, which later become the linear indexes of its two
        // CLB.K parameters.
        points.push_back({Text::Format(kLowPoint, n), 2 * n - 2});
        points.push_back({Text::Format(kHighPoint, n), 2 * n - 1});
    }
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.text < b.text; });
    return points;
}

Calibration::Selected Calibration::Select(int point) {
    if (!m_link) return Selected::Shown;
    // The old point is written while m_value, the attributes and m_point still all belong to it;
    // the resets below would lose a value not yet sent.
    if (m_point >= 0) WritePoint();

    Parameter p = PointParameter(point);
    // Nothing of the point before stays: a point not read is not what that one was.
    m_value.reset();
    m_attributesKnown = false;
    if (m_link->ReadParameterFromDevice(p, false) != 0) {
        Tell(kReadFailed + p.m_errorText);
    } else {
        m_value = static_cast<int>(Text::LeadingInt(p.m_value));
        m_editAttr = p.m_editAttr;
        m_ownerAttr = p.m_ownerAttr;
        m_attributesKnown = true;
        // The question comes before CLB.I, so a point the engineer declines is never driven.
        if (m_editAttr == 0) {
            if (!ConfirmNotEditable(p)) {
                // The end command alone is sent, not Finish: m_value already holds the new point's
                // value while m_point still names the old one, and Finish would write the one into
                // the other.
                FinishCalibration();
                return Selected::Closed;
            }
            // Only the copy sent to the device becomes editable. m_editAttr keeps the 0 that was
            // read, which WritePoint later uses to put the attribute back.
            p.m_editAttr = 1;
            if (m_link->WriteParameterToDevice(p, 1) != 0) Tell(kAttributeWriteFailed + p.m_errorText);
        }
    }
    // A failed drive command is told inside the call, and the point still becomes the current one.
    SelectPoint(point);
    // The point the value belongs to is the current one before anything can write it.
    m_point = point;
    return Selected::Shown;
}

bool Calibration::ConfirmNotEditable(const Parameter& point) {
    return Ui().MessageBox(Text::Format(kNotEditable, point.m_name.c_str(), point.m_linearIndex), "",
                           Mb::YesNo | Mb::IconQuestion) == Mb::IdYes;
}

bool Calibration::SelectPoint(int point) {
    const ExchangeOutcome select = CalibrationLink(m_link).Write({kSelectCommand, "int", Text::Format("%1i", point), {}});
    if (select.done) return true;
    Tell(kSelectFailed + select.errorText);
    return false;
}

bool Calibration::Commit(const std::string& typed) {
    const auto value = TypedValue(typed);
    if (!value) {
        Tell(Text::Format(kRefused, kMinValue, kMaxValue, typed.c_str()), Mb::IconWarning);
        return false;
    }
    // The value is kept even if the write then fails, and the result is still true: it says that
    // the text was accepted, not that the device took it.
    m_value = *value;
    WritePoint();
    return true;
}

bool Calibration::Step(int delta) {
    if (!m_value) return false;
    // A step past the range is dropped, not clamped: from 4090 a step of 5 gives 4095 and is
    // written, while a step of 10 gives 4100 and leaves 4090 in place.
    const int value = *m_value + delta;
    if (value < kMinValue || value > kMaxValue) return false;
    m_value = value;
    WritePoint();
    return true;
}

// Writes the current value in up to three exchanges: the attribute that unlocks the point, the
// value itself, then the attributes as they were. Select, Commit, Step and Finish all send the
// value through here, so the order has to hold for each of them.
bool Calibration::WritePoint() {
    if (!m_link || m_point < 0 || !m_value) return false;
    Parameter p = PointParameter(m_point);
    // The read stands first in the condition, so it runs on every write. Attributes already known
    // are not taken from it and stay as first told.
    if (m_link->ReadParameterFromDevice(p, false) == 0 && !m_attributesKnown) {
        // The point's first read failed: its attributes are the ones the device tells now.
        m_editAttr = p.m_editAttr;
        m_ownerAttr = p.m_ownerAttr;
        m_attributesKnown = true;
        if (m_editAttr == 0 && !ConfirmNotEditable(p)) return false;
    }
    if (m_attributesKnown && m_editAttr == 0) {
        // Made editable for the value's write; its own attributes come back after it.
        p.m_editAttr = 1;
        m_link->WriteParameterToDevice(p, 1);
    }
    p.m_value = Text::Format("%i", *m_value);
    p.m_type = "int";
    // With the attributes flag cleared this write carries the value alone; it is set again below
    // for the write that restores them.
    p.m_attributes = 0;
    const bool written = m_link->WriteParameterToDevice(p, 1) == 0;
    // The error text is copied now because the next write uses the same parameter object.
    const std::string error = p.m_errorText;
    // Attributes the device never told are not written: they would be guesses.
    if (m_attributesKnown) {
        p.m_attributes = 1;
        p.m_editAttr = m_editAttr;
        p.m_ownerAttr = m_ownerAttr;
        m_link->WriteParameterToDevice(p, 1);
    }
    // Only the value's write decides the result; it is reported after the attributes have been put
    // back, so the message box does not hold up the restoring.
    if (written) return true;
    Tell(kWriteFailed + error, Mb::IconWarning);
    return false;
}

bool Calibration::FinishCalibration() {
    if (!m_link) return true;
    const ExchangeOutcome finish = CalibrationLink(m_link).Read({kFinishCommand, "void", "", {}});
    if (!finish.done) {
        Tell(kFinishFailed + finish.errorText);
        return false;
    }
    // The pause follows only an end command that succeeded.
    m_wait(kAfterFinish);
    return true;
}

bool Calibration::Finish() {
    // Until a point is driven the module is not calibrating.
    if (m_point < 0) return true;
    // A point whose read failed and for which nothing was typed has no value, so there is nothing
    // to write, but the end command is still due.
    if (m_value) WritePoint();
    return FinishCalibration();
}

}  // namespace OutputCalibration
