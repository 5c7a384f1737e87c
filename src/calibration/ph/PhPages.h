// The pages of the pH wizard.
#pragma once

#include "calibration/wizard/CCodeBasePage.h"
#include "calibration/wizard/CSavePage.h"
#include "calibration/wizard/CWizardPage.h"
#include "calibration/wizard/PageForms.h"

namespace CalibrationPH {

class CSheetPH;

// "Шаг 1": the access code; the first right code checks the module's settings with the engineer (No ends
// the wizard), then the mode is chosen and Next goes on.
class CCodePage : public CCodeBasePage {
    Q_OBJECT
public:
    explicit CCodePage(CSheetPH* sheet);

    void OnInitDialog() override;
    int OnWizardNext() override;

private:
    CSheetPH* m_ph;
};

// A buffer solution's page: watching (the live value and temperature) until Next, then waiting for the
// device to adjust the point.
class CPhStepPage : public CWizardPage {
    Q_OBJECT
public:
    CPhStepPage(CSheetPH* sheet, std::string title, int step);

    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override;
    void OnReading(const Wizard::Reading& reading) override;

    const Wizard::ValuesForm& Form() const { return m_form; }

private:
    CSheetPH* m_ph;
    int m_step;
    Wizard::ValuesForm m_form;
};

class CStep1Page : public CPhStepPage {
    Q_OBJECT
public:
    explicit CStep1Page(CSheetPH* sheet) : CPhStepPage(sheet, "Шаг 2", 1) {}
};

class CStep2Page : public CPhStepPage {
    Q_OBJECT
public:
    explicit CStep2Page(CSheetPH* sheet) : CPhStepPage(sheet, "Шаг 3", 2) {}
};

// "Сохранение коэффициентов": the store; a device that asks for a repeat turns Back into "Повторить",
// which leads to page 1, as Back always does here.
class CSavePHPage : public CSavePage {
    Q_OBJECT
public:
    explicit CSavePHPage(CSheetPH* sheet);

    bool OnKillActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

private:
    CSheetPH* m_ph;
};

}  // namespace CalibrationPH
