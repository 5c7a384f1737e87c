// First page of the offset/slope wizard ("Юстировка прибора"): the access code, then the kind of
// correction. The first Next with the right code only reveals the kind list; the next one writes the chosen
// kind to the device and goes on. The first pages of the other wizards that ask for a code derive from it
// and keep its activation (Next reads "Продолжить" and is the only button) and deactivation.
#pragma once

#include "CWizardPage.h"
#include "PageForms.h"

class CCodeBasePage : public CWizardPage {
    Q_OBJECT
public:
    explicit CCodeBasePage(CmySheet* sheet, std::string title = "Юстировка прибора");

    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override;

    const Wizard::CodeForm& Form() const { return m_form; }

protected:
    Wizard::CodeForm m_form;
};
