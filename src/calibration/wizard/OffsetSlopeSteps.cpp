/*
 * Carries out the wizard's device steps, each as parameter writes over the link, and shows a
 * message box when a write fails. The bool results tell the calling page whether its step
 * succeeded.
 */
#include "OffsetSlopeSteps.h"

#include "CommandWrite.h"
#include "devices/QVP01.h"
#include "link/DocumentAccess.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"

int g_correctionKind = -1;

namespace OffsetSlope {

namespace {

constexpr int kOffsetStep = 2;
constexpr int kSlopeStep = 21;
constexpr const char* kRegisters[] = {"0x0034", "0x0036"};
constexpr const char* kKindWriteFailed = "Не удалось записать значение в параметр IN-T";

}  // namespace

std::string StepText(const BaseDevice::CBaseDevice* model, int kind) {
    // Any kind other than 0 counts as slope, including -1 when none was chosen.
    const int step = kind == 0 ? kOffsetStep : kSlopeStep;
    if (const auto* zef = dynamic_cast<const BaseDevice::CQVP01*>(model)) return zef->GetCalibrationStepText(step);
    return BaseDevice::CQVP01().GetCalibrationStepText(step);
}

void WriteCorrectionKind(DeviceLink& link, DocumentAccess* document, const std::string& kindText) {
    DescBranch* tree = document ? document->MainTree() : nullptr;
    Parameter* kind = tree ? tree->FindParameter("in-t", 0) : nullptr;
    if (!kind) return;
    // The parameter itself is written, so it takes the text first; a failed write does not put the
    // old text back.
    kind->m_value = kindText;
    if (link.WriteParameterToDevice(*kind, 1) != 0)
        AppContext::Instance().Ui().MessageBox(kKindWriteFailed, "Ошибка юстировки", Mb::IconWarning);
}

bool WriteReference(DeviceLink& link, int kind, const std::string& typed) {
    const char* name = kRegisters[kind == 0 ? 0 : 1];
    // "2,5" is sent as "2.5".
    const auto written = Wizard::WriteCommand(link, name, "float", Text::ReplaceAll(typed, ",", "."));
    return !Wizard::TellFailure(written);
}

bool StartScale(DeviceLink& link) { return !Wizard::TellFailure(Wizard::WriteCommand(link, "JuSc", "int", "0")); }

bool Store(DeviceLink& link) {
    // This result does not stop the sequence: UApl is sent anyway and alone decides the return
    // value, so two messages can appear.
    Wizard::TellFailure(Wizard::WriteCommand(link, "Prmn", "int", "0"));
    return !Wizard::TellFailure(Wizard::WriteCommand(link, "UApl", nullptr, ""));
}

}  // namespace OffsetSlope
