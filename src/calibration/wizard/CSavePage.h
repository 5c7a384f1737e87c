// Save step ("Шаг 4"): "Сохранить" has the device keep its calibration coefficients in non-volatile memory.
// The save pages of the other wizards derive from it and keep its activation.
#pragma once

#include "CWizardPage.h"
#include "PageForms.h"

class CSavePage : public CWizardPage {
    Q_OBJECT
public:
    explicit CSavePage(CmySheet* sheet, std::string title = "Шаг 4");

    void OnSetActive() override;
    // Closes the wizard only when the device took the store command.
    bool OnWizardFinish() override;

    const Wizard::StepForm& Form() const { return m_form; }

protected:
    Wizard::StepForm m_form;
};
