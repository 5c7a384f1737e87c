/*
 * Builds the strain-gauge wizard: the sheet owns the calibration work and the voltage reader, and
 * the pages share both through it. Each voltage is posted with its run number, by which the sheet
 * tells current values from those of an earlier run.
 */
#include "CSheetSG.h"

#include "StrainGaugeFactoryPages.h"
#include "StrainGaugeFirstPage.h"
#include "UserPages.h"
#include "devices/modules/InputModules.h"

namespace CalibrationSG {

namespace {

// A null model or one of another type gives false, and channel commands then carry no index.
bool HasFourChannels(BaseDevice::CBaseDevice* model) {
    const auto* strainGauge = dynamic_cast<const BaseDevice::CQVI11*>(model);
    return strainGauge && strainGauge->HasFourChannels();
}

}  // namespace

CSheetSG::CSheetSG(const Wizard::Environment& environment, BaseDevice::CBaseDevice* model, QWidget* parent,
                   StrainGaugeCalibration::Wait wait)
    : CmySheet(environment, model, parent),
      m_work(environment.document, CalibrationLink(&environment.link), HasFourChannels(model), std::move(wait)),
      m_voltage(environment.link, environment.portAbort) {
    AddPage(new CPage1MI(this));
    AddPage(new CMinPage(this));
    AddPage(new CMaxPage(this));
    AddPage(new CSaveSGPage(this));
    AddPage(new CUserMinPage(this));
    AddPage(new CUserMaxPage(this));
    AddPage(new CUserSavePage(this));
}

// The thread's callback uses this sheet, so it must end before the members are destroyed.
CSheetSG::~CSheetSG() { StopVoltageThread(); }

void CSheetSG::StartVoltageThread() {
    m_voltage.Start(m_work.VoltageParameter(),
                    [this](std::optional<float> millivolts, unsigned run) { PostVoltage(millivolts, run); });
}

void CSheetSG::StopVoltageThread() { m_voltage.Stop(); }

void CSheetSG::DestroyWindow() { StopVoltageThread(); }

}  // namespace CalibrationSG
