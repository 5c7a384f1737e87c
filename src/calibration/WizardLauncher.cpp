/*
 * Picks the sheet for a requested wizard, builds it on the given environment and returns its modal
 * result. CurrentEnvironment supplies that environment from the device link of the moment.
 * RunWizard then resolves the request's model once and hands it to the sheet, and a request that
 * no sheet can serve ends as kDialogNotShown.
 */
#include "WizardLauncher.h"

#include "devices/BaseDevice.h"
#include "devices/modules/MeterModels.h"
#include "inductance/InductanceWizard.h"
#include "link/Device.h"
#include "meter/CSheetQVM.h"
#include "ph/CSheetPH.h"
#include "straingauge/CSheetSG.h"
#include "wizard/CCodeBasePage.h"
#include "wizard/CErrorPage.h"
#include "wizard/COffsetPage.h"
#include "wizard/CSavePage.h"
#include "wizard/CScalePage.h"
#include "wizard/CmySheet.h"

namespace Calibration {

namespace {

int RunOffsetSlopeWizard(const Wizard::Environment& environment, BaseDevice::CBaseDevice* model, QWidget* parent) {
    CmySheet sheet(environment, model, parent);
    // The order of these calls is the order of the wizard's steps.
    sheet.AddPage(new CCodeBasePage(&sheet));
    sheet.AddPage(new COffsetPage(&sheet));
    sheet.AddPage(new CScalePage(&sheet));
    sheet.AddPage(new CSavePage(&sheet));
    sheet.AddPage(new CErrorPage(&sheet));
    return sheet.DoModal();
}

}  // namespace

std::optional<Wizard::Environment> CurrentEnvironment() {
    // g_device is read once, so the null check and the members taken below belong to the same
    // device.
    Device* device = g_device;
    if (!device) return std::nullopt;
    return Wizard::Environment{*device, device->m_document, &device->m_port.m_abortEvent};
}

int RunWizard(const UserInterface::WizardRequest& request, const Wizard::Environment& environment, QWidget* parent) {
    BaseDevice::CBaseDevice* model = BaseDevice::CBaseDevice::Of(request.model);
    switch (request.wizard) {
        case UserInterface::Wizard::OffsetSlope: return RunOffsetSlopeWizard(environment, model, parent);
        // The sheet is a temporary that lives until DoModal has returned, so the result is taken
        // before it is destroyed.
        case UserInterface::Wizard::StrainGauge: return CalibrationSG::CSheetSG(environment, model, parent).DoModal();
        case UserInterface::Wizard::MutualInductance:
            return CalibrationMI::MakeInductanceWizard(environment, model, parent)->DoModal();
        case UserInterface::Wizard::Meter:
            // This sheet takes its model by reference, so a null model or one of another class
            // must be turned away here.
            if (auto* meter = dynamic_cast<BaseDevice::CDeviceQVM*>(model))
                return CalibrationQVM::CSheetQVM::Make(environment, *meter, request.steps, parent)->DoModal();
            return UserInterface::kDialogNotShown;
        case UserInterface::Wizard::Ph: return CalibrationPH::CSheetPH::Make(environment, model, parent)->DoModal();
        default: return UserInterface::kDialogNotShown;
    }
}

}  // namespace Calibration
