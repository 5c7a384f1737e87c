#include "InductanceFactoryPages.h"

#include "InductanceWizard.h"

#include <QLabel>
#include <QLineEdit>

namespace CalibrationMI {

CMinPage::CMinPage(CmySheet* sheet, std::string title) : CWizardPage(sheet, std::move(title)), m_form(this) {
    // The device measures by itself: nothing is typed on these steps.
    m_form.valueLabel->hide();
    m_form.value->hide();
}

void CMinPage::OnSetActive() { Wizard::SetFieldText(m_form.instruction, WorkOf(*Sheet()).LowerEndInstruction()); }

int CMinPage::OnWizardNext() { return WorkOf(*Sheet()).MeasureLowerEnd() ? kGoOn : kStay; }

CMaxPage::CMaxPage(CmySheet* sheet) : CMinPage(sheet, "Шаг 3") {}

void CMaxPage::OnSetActive() {
    Wizard::SetFieldText(m_form.instruction, InductanceCalibration::UpperEndInstruction());
}

int CMaxPage::OnWizardNext() { return WorkOf(*Sheet()).MeasureUpperEnd() ? kGoOn : kStay; }

bool CSaveMIPage::OnWizardFinish() { return WorkOf(*Sheet()).StoreFactory() == InductanceCalibration::Finish::Closed; }

}  // namespace CalibrationMI
