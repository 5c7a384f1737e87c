// First page of the strain-gauge wizard ("Шаг 1"): the access code, then the kind of calibration, the
// channel (with two or more) and, for the factory calibration, the sensor's sensitivity.
#pragma once

#include "calibration/CAccessCodePage.h"

namespace CalibrationSG {

class CSheetSG;

class CPage1MI : public CAccessCodePage {
    Q_OBJECT
public:
    explicit CPage1MI(CSheetSG* sheet);

    void OnInitDialog() override;
    int OnWizardNext() override;

private:
    void OnSelchangeType();

    CSheetSG* m_sheet;
};

}  // namespace CalibrationSG
