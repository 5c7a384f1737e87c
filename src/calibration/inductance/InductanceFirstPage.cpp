/*
 * Drives the first step of the mutual-inductance wizard: each press of Next hands the typed code
 * and both list indices to InductanceCalibration, and the step it returns decides what the page
 * shows or where the sheet goes. The factory branch goes on to the following page, while the user
 * branches jump to a page of their own.
 */
#include "InductanceFirstPage.h"

#include "CUserTablePage.h"
#include "InductanceWizard.h"
#include "calibration/wizard/CmySheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace CalibrationMI {

CPage1MI::CPage1MI(CmySheet* sheet) : CAccessCodePage(sheet) {
    connect(m_form.kindList, &QComboBox::currentIndexChanged, this, &CPage1MI::OnSelchangeType);
}

void CPage1MI::OnSelchangeType() {
    const bool user = m_form.kindList->currentIndex() == InductanceCalibration::User;
    m_form.userKindLabel->setVisible(user);
    m_form.userKindList->setVisible(user);
}

int CPage1MI::OnWizardNext() {
    using FirstStep = InductanceCalibration::FirstStep;
    const FirstStep step = WorkOf(*Sheet()).Next(m_form.code->text().toStdString(), m_form.kindList->currentIndex(),
                                                 m_form.userKindList->currentIndex());
    switch (step) {
        case FirstStep::ShowKinds:
            m_form.kindLabel->setText(QString::fromUtf8("Выберите тип юстировки:"));
            m_form.kindLabel->show();
            m_form.kindList->clear();
            m_form.kindList->addItem(QString::fromUtf8("заводская"));
            m_form.kindList->addItem(QString::fromUtf8("пользовательская"));
            // Adding the first item to an empty QComboBox selects it, so the index goes back to -1
            // and no kind counts as chosen until the engineer picks one.
            m_form.kindList->setCurrentIndex(-1);
            m_form.kindList->show();
            return kStay;
        case FirstStep::FactoryLowerEnd: return kGoOn;
        case FirstStep::TypedTable:
            // The typed table comes first in the order, so its class finds it and not the measuring page.
            Sheet()->SetActivePage(Sheet()->FindPage<CUserTablePage>());
            return kStay;
        case FirstStep::MeasuredTable: Sheet()->SetActivePage(Sheet()->FindPage<CUserMeasuringPage>()); return kStay;
        case FirstStep::Stay: break;
    }
    return kStay;
}

}  // namespace CalibrationMI
