#include "QVP01.h"

#include "DeviceCommandWords.h"
#include "ModelSupport.h"
#include "link/Device.h"
#include "link/DeviceOperations.h"
#include "link/DocumentAccess.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace BaseDevice {

namespace {

constexpr int kStringReadAfterRange = 302;
constexpr int kArbitraryRange = 8;

constexpr const char* kFactoryTemplates[] = {"0x0105", "0x0106", "0x0107", "0x0108"};

constexpr const char* kOffsetStepText =
    "Коррекция смещения\r\n1) Подайте на на вход эталонное давление, диапзон от -9999.0 до 9999.0\r\n2) Введити в "
    "программе значение эталоного давления.\r\n3) Нажмите кнопку «Продолжить», чтобы выполнить юстировку.";
constexpr const char* kSlopeStepText =
    "Коррекция наклона\r\n1) Подайте на на вход эталонное давление, диапзон от -9999.0 до 9999.0\r\n2) Введити в "
    "программе значение эталоного давления.\r\n3) Нажмите кнопку «Продолжить», чтобы выполнить юстировку.";

void SetLimits(Parameter* parameter, double low, double high) {
    // Lets callers pass on a lookup that found nothing.
    if (!parameter) return;
    parameter->m_min = low;
    parameter->m_max = high;
}

}  // namespace

// Naming the base record makes IsDerivedFrom true for CBaseDevice's record as well as for this
// one.
const DeviceClass CQVP01::classCQVP01{"CQVP01", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVP01>};

CQVP01::CQVP01(DocumentAccess* document) : CBaseDevice(document) {}

int CQVP01::Calibrate() { return AppContext::Instance().Ui().OpenDialog(kZeroAdjustmentDialog); }

// Range 8 is the arbitrary one, bounded by 0x0016 and 0x0018; the others show their bounds in 0x001A and
// 0x001C. The output scale lies within the range, its allowances within a quarter of it. The device sets
// the bounds of the new range itself, while the tree still holds those of the range before: they are
// read again, and a bound that cannot be read leaves the limits as they were. What the description lacks
// stays as it is.
void CQVP01::OnRangeChanged() {
    if (Parameter* selection = GetRegister0015()) {
        const bool arbitrary = Text::LeadingInt(selection->m_value) == kArbitraryRange;
        Parameter* lowParameter = arbitrary ? GetRegister0016() : GetRegister001A();
        Parameter* highParameter = arbitrary ? GetRegister0018() : GetRegister001C();
        if (lowParameter && highParameter && ReadParameterFromDevice(lowParameter, false) == 0 &&
            ReadParameterFromDevice(highParameter, false) == 0) {
            const auto low = static_cast<float>(Text::LeadingDouble(lowParameter->m_value));
            const auto high = static_cast<float>(Text::LeadingDouble(highParameter->m_value));
            SetLimits(GetRegister0026(), low, high);
            SetLimits(GetRegister0028(), low, high);
            const double quarter = static_cast<double>(high - low) * 0.25;
            SetLimits(GetRegister002A(), 0.0, quarter);
            SetLimits(GetRegister002C(), 0.0, quarter);
        }
    }
    AskToReadAll(kStringReadAfterRange, Mb::IconInformation);
}

void CQVP01::ResetToDefaults() {
    // One click would lose the device's range and output configuration: nothing is written before Yes.
    if (!m_document || !ConfirmReset()) return;
    bool failed = false;
    std::string lastError;
    for (const DescParameter& t : m_document->DeclaredParameters()) {
        const bool factory = std::any_of(std::begin(kFactoryTemplates), std::end(kFactoryTemplates),
                                         [&t](const char* name) { return Text::EqualsNoCase(t.m_name, name); });
        if (!factory) continue;
        Parameter p(t.m_name);
        p.m_value = t.m_initialValue;
        p.m_type = t.m_type;
        p.m_register = t.m_register;
        p.m_registerCount = t.m_registerCount;
        if (WriteFailed(p, WriteParameterToDevice(&p, 1))) {
            failed = true;
            lastError = p.m_errorText;
        }
    }
    if (failed)
        AppContext::Instance().Ui().MessageBox(lastError, Resources::String(kStringResetFailedCaption), Mb::IconWarning);
    else
        AskToReadAll(kStringResetDone, Mb::IconInformation);
}

Parameter* CQVP01::GetApplyParameter() {
    const auto number = DeviceCommandWords::RequireApplyNumber();
    // The user has already seen the message by now, so a caller that gets null needs none of its
    // own.
    if (!number) return nullptr;
    if (!m_applyParameter) {
        m_applyParameter = std::make_unique<Parameter>("0x0011");
        m_applyParameter->m_type = "int";
    }
    // Set on every call, so a number changed in the settings takes effect with the next request.
    // The object itself stays the same: pointers from earlier calls remain valid and see the new
    // value.
    m_applyParameter->m_value = Text::Format("%u", unsigned{*number});
    m_applyParameter->m_register = kApplyRegister;
    m_applyParameter->m_registerCount = 1;
    return m_applyParameter.get();
}

std::string CQVP01::GetCalibrationStepText(int step) const {
    // Only steps 2 (offset) and 21 (slope) have a text here; for any other step the caller gets an
    // empty string.
    switch (step) {
    case 2: return kOffsetStepText;
    case 21: return kSlopeStepText;
    default: return {};
    }
}

}  // namespace BaseDevice
