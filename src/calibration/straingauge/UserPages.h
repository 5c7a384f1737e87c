// The user steps of the strain-gauge wizard: at the lower ("Шаг 2") and the upper point ("Шаг 3") the
// engineer applies a voltage, which the page shows live, and types the physical value in percent of the
// range and in units; "Шаг 4" computes and writes the scaling.
#pragma once

#include "StrainGaugeCalibration.h"
#include "calibration/wizard/CSavePage.h"
#include "calibration/wizard/CWizardPage.h"
#include "calibration/wizard/PageForms.h"

namespace CalibrationSG {

class CSheetSG;

class CUserMinPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CUserMinPage(CSheetSG* sheet);

    void OnInitDialog() override;
    void OnSetActive() override;
    // Leaving a point page stops the voltage thread.
    bool OnKillActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    void OnVoltage(std::optional<float> millivolts) override;

    const Wizard::ValuesForm& Form() const { return m_form; }

protected:
    CUserMinPage(CSheetSG* sheet, std::string title, StrainGaugeCalibration::Point point);

    CSheetSG* m_sheet;

private:
    StrainGaugeCalibration::Point m_point;
    Wizard::ValuesForm m_form;
};

class CUserMaxPage : public CUserMinPage {
    Q_OBJECT
public:
    explicit CUserMaxPage(CSheetSG* sheet);

    int OnWizardBack() override { return kGoOn; }
};

// A stop of the finish is told and leads back to the first page; points that give no scaling lead back to
// the lower point.
class CUserSavePage : public CSavePage {
    Q_OBJECT
public:
    explicit CUserSavePage(CSheetSG* sheet);

    int OnWizardBack() override;
    bool OnWizardFinish() override;

private:
    CSheetSG* m_sheet;
};

}  // namespace CalibrationSG
