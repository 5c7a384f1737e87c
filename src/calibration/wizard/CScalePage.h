// Scale step of the offset/slope wizard ("Шаг 3"): Next starts the device's scale step, disables Back and
// Next and sets the sheet's timer 1. No page of the wizard leads here.
#pragma once

#include "CWizardPage.h"
#include "PageForms.h"

class CScalePage : public CWizardPage {
    Q_OBJECT
public:
    static constexpr int kScaleTimer = 1;
    static constexpr int kScaleTimerMs = 2000;

    explicit CScalePage(CmySheet* sheet);

    void OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardNext() override;

private:
    Wizard::StepForm m_form;
};
