// First page of the mutual-inductance wizard ("Шаг 1"): the access code, then the kind of calibration and,
// for the user calibration, whether its inductances are typed or measured.
#pragma once

#include "calibration/CAccessCodePage.h"

namespace CalibrationMI {

class CPage1MI : public CAccessCodePage {
    Q_OBJECT
public:
    explicit CPage1MI(CmySheet* sheet);

    int OnWizardNext() override;

private:
    void OnSelchangeType();
};

}  // namespace CalibrationMI
