// The strain-gauge calibration wizard: the sheet with its seven pages and the voltage thread that feeds
// the user point pages. The work without widgets is StrainGaugeCalibration; the pages only show and ask.
#pragma once

#include "StrainGaugeCalibration.h"
#include "VoltageReader.h"
#include "calibration/wizard/CmySheet.h"

namespace CalibrationSG {

class CSheetSG : public CmySheet {
    Q_OBJECT
public:
    // `model` is the strain-gauge module's model (its channel-count flag); the pages are added in the
    // wizard's order.
    CSheetSG(const Wizard::Environment& environment, BaseDevice::CBaseDevice* model, QWidget* parent = nullptr,
             StrainGaugeCalibration::Wait wait = StrainGaugeCalibration::Sleep);
    ~CSheetSG() override;

    StrainGaugeCalibration& Work() { return m_work; }

    // The live voltage of the chosen channel reaches the active page while the thread runs.
    void StartVoltageThread();
    void StopVoltageThread();
    bool IsVoltageThreadRunning() const { return m_voltage.IsRunning(); }

protected:
    void DestroyWindow() override;
    // A voltage still on the line when its point page was left belongs to that point, not to the next.
    bool AcceptsVoltage(unsigned run) const override { return m_voltage.IsCurrent(run); }

private:
    StrainGaugeCalibration m_work;
    VoltageReader m_voltage;
};

}  // namespace CalibrationSG
