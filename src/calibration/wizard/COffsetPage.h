// Reference step of the offset/slope wizard ("Шаг 2"): the instruction of the chosen kind; Next writes the
// typed reference value, after which only Back and "Завершена" (which ends the wizard) remain.
#pragma once

#include "CWizardPage.h"
#include "PageForms.h"

class COffsetPage : public CWizardPage {
    Q_OBJECT
public:
    explicit COffsetPage(CmySheet* sheet);

    void OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override;

    const Wizard::StepForm& Form() const { return m_form; }

private:
    Wizard::StepForm m_form;
};
