// The pages of the meter wizard. Each step page shows its step's instruction; its Next starts the polling
// and the waiting and stays; the step's done answer moves on, and leaving the page stops both. The first
// step's Next writes the mode code before it waits.
#pragma once

#include "calibration/wizard/CWizardPage.h"
#include "calibration/wizard/PageForms.h"

namespace CalibrationQVM {

class CSheetQVM;

class CMeterStepPage : public CWizardPage {
    Q_OBJECT
public:
    CMeterStepPage(CSheetQVM* sheet, std::string title, int step);

    void OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override;
    void OnReading(const Wizard::Reading& reading) override;

    const Wizard::StepForm& Form() const { return m_form; }

protected:
    CSheetQVM& Meter() const { return *m_meter; }

private:
    // Where the step's done answer leads.
    void GoOn();

    CSheetQVM* m_meter;
    int m_step;
    Wizard::StepForm m_form;
};

class CCodePage : public CMeterStepPage {
    Q_OBJECT
public:
    explicit CCodePage(CSheetQVM* sheet) : CMeterStepPage(sheet, "Шаг 1", 1) {}
};

class CStep1Page : public CMeterStepPage {
    Q_OBJECT
public:
    explicit CStep1Page(CSheetQVM* sheet) : CMeterStepPage(sheet, "Шаг 2", 2) {}
};

class CStep2Page : public CMeterStepPage {
    Q_OBJECT
public:
    explicit CStep2Page(CSheetQVM* sheet) : CMeterStepPage(sheet, "Шаг 3", 3) {}
};

class CStep3Page : public CMeterStepPage {
    Q_OBJECT
public:
    explicit CStep3Page(CSheetQVM* sheet) : CMeterStepPage(sheet, "Шаг 4", 4) {}
};

class CEndPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CEndPage(CSheetQVM* sheet);

    void OnSetActive() override;

    const Wizard::StepForm& Form() const { return m_form; }

private:
    Wizard::StepForm m_form;
};

}  // namespace CalibrationQVM
