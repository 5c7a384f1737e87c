// The factory steps of the mutual-inductance wizard: with the inductance box P5017 on the input, the
// device measures the lower ("Шаг 2") and the upper end ("Шаг 3") of its range, then stores the result
// ("Шаг 4").
#pragma once

#include "calibration/wizard/CSavePage.h"
#include "calibration/wizard/CWizardPage.h"
#include "calibration/wizard/PageForms.h"

namespace CalibrationMI {

class CMinPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CMinPage(CmySheet* sheet, std::string title = "Шаг 2");

    void OnSetActive() override;
    int OnWizardNext() override;

    const Wizard::StepForm& Form() const { return m_form; }

protected:
    Wizard::StepForm m_form;
};

class CMaxPage : public CMinPage {
    Q_OBJECT
public:
    explicit CMaxPage(CmySheet* sheet);

    void OnSetActive() override;
    int OnWizardNext() override;
};

// Closes after the store, also when the device reports the calibration failed (it is told first); a store
// the device did not take keeps the page.
class CSaveMIPage : public CSavePage {
    Q_OBJECT
public:
    explicit CSaveMIPage(CmySheet* sheet) : CSavePage(sheet) {}

    bool OnWizardFinish() override;
};

}  // namespace CalibrationMI
