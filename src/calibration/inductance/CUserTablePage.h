// The user steps of the mutual-inductance wizard ("Шаг 2"): the table of 2 to 21 points of the
// characteristic, inductance and physical quantity, and "Сохранить", which writes the points and the
// spline through them. On the measuring page the device measures each row's inductance.
#pragma once

#include "CPointsTableCtrl.h"
#include "calibration/wizard/CWizardPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace CalibrationMI {

class CUserTablePage : public CWizardPage {
    Q_OBJECT
public:
    explicit CUserTablePage(CmySheet* sheet) : CUserTablePage(sheet, false) {}

    void OnInitDialog() override;
    void OnSetActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

    // The count field decides which rows are enabled; a count outside 2..21 is refused and changes nothing.
    void ApplyPointCount();

    myClass::CPointsTableCtrl* Table() const { return m_table; }
    QLineEdit* CountField() const { return m_count; }
    QPushButton* ApplyButton() const { return m_apply; }

protected:
    CUserTablePage(CmySheet* sheet, bool measuring);

private:
    // Form 349: the count field 1345 with "Применить" 1349, the point table in list 1337.
    void BuildForm();
    void MeasureRow(int row, Parameter& measuring);

    bool m_measuring;
    QLabel* m_countLabel = nullptr;
    QLineEdit* m_count = nullptr;
    QPushButton* m_apply = nullptr;
    myClass::CPointsTableCtrl* m_table = nullptr;
};

class CUserMeasuringPage : public CUserTablePage {
    Q_OBJECT
public:
    explicit CUserMeasuringPage(CmySheet* sheet) : CUserTablePage(sheet, true) {}
};

}  // namespace CalibrationMI
