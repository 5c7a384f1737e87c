// Error page ("Ошибка юстировки"): why the calibration failed and how to repeat it. "Повторить" returns to
// the wizard's first page; Cancel reads "Выход" while the page is shown. A wizard sets m_message before it
// switches here.
#pragma once

#include "CWizardPage.h"
#include "PageForms.h"

class CErrorPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CErrorPage(CmySheet* sheet);

    void OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;

    const Wizard::ErrorForm& Form() const { return m_form; }

    std::string m_message;

private:
    Wizard::ErrorForm m_form;
};
