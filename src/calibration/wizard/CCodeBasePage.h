// First page of the offset/slope wizard ("Юстировка прибора"): the access code, then the kind of
// correction. The first Next with the right code only reveals the kind list; the next one writes the chosen
// kind to the device and goes on.
#pragma once

#include "CWizardPage.h"
#include "PageForms.h"

class CCodeBasePage : public CWizardPage {
    Q_OBJECT
public:
    explicit CCodeBasePage(CmySheet* sheet);

    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override;

    const Wizard::CodeForm& Form() const { return m_form; }

private:
    Wizard::CodeForm m_form;
};
