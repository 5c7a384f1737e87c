// The first page of the strain-gauge and the mutual-inductance wizards ("Шаг 1"): the access code on form
// 106, with the lists the wizard reveals after it. Next reads "Продолжить" here and is the only button; once
// the page is left, Back and Next are both enabled.
#pragma once

#include "calibration/wizard/CWizardPage.h"
#include "calibration/wizard/PageForms.h"

class CAccessCodePage : public CWizardPage {
    Q_OBJECT
public:
    explicit CAccessCodePage(CmySheet* sheet);

    void OnSetActive() override;
    bool OnKillActive() override;

    const Wizard::CodeForm& Form() const { return m_form; }

protected:
    Wizard::CodeForm m_form;
};
