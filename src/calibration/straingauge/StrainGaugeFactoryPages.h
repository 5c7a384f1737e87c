// The factory steps of the strain-gauge wizard: the device measures the low end ("Шаг 2") and the high end
// ("Шаг 3") of the chosen sensitivity's range, then stores the result ("Шаг 4").
#pragma once

#include "calibration/wizard/CSavePage.h"
#include "calibration/wizard/CWizardPage.h"
#include "calibration/wizard/PageForms.h"

namespace CalibrationSG {

class CSheetSG;

class CMinPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CMinPage(CSheetSG* sheet, std::string title = "Шаг 2");

    void OnSetActive() override;
    int OnWizardNext() override;

    const Wizard::StepForm& Form() const { return m_form; }

protected:
    CSheetSG* m_sheet;
    Wizard::StepForm m_form;
};

class CMaxPage : public CMinPage {
    Q_OBJECT
public:
    explicit CMaxPage(CSheetSG* sheet);

    void OnSetActive() override;
    int OnWizardNext() override;
};

// A calibration the device reports failed keeps the wizard here with Back "Повторить" (to the first page).
class CSaveSGPage : public CSavePage {
    Q_OBJECT
public:
    explicit CSaveSGPage(CSheetSG* sheet);

    // The renamed Back belongs to this page only.
    bool OnKillActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

private:
    CSheetSG* m_sheet;
};

}  // namespace CalibrationSG
