/*
 * Shows the instruction for the device model and the correction kind chosen earlier, then writes
 * the typed reference value to the device. The wizard stays on this page either way; success only
 * changes its buttons.
 */
#include "COffsetPage.h"

#include "CmySheet.h"
#include "OffsetSlopeSteps.h"

#include <QLineEdit>

COffsetPage::COffsetPage(CmySheet* sheet) : CWizardPage(sheet, "Шаг 2"), m_form(this) {}

void COffsetPage::OnSetActive() {
    Wizard::SetFieldText(m_form.instruction, OffsetSlope::StepText(Sheet()->m_deviceModel, g_correctionKind));
}

bool COffsetPage::OnKillActive() {
    // Next and Back may still be disabled from the write, so they are enabled again for other
    // pages.
    Sheet()->EnableButton(CmySheet::Button::Next, true);
    Sheet()->EnableButton(CmySheet::Button::Back, true);
    return true;
}

int COffsetPage::OnWizardNext() {
    Sheet()->EnableButton(CmySheet::Button::Next, false);
    Sheet()->EnableButton(CmySheet::Button::Back, false);
    if (!OffsetSlope::WriteReference(Sheet()->Link(), g_correctionKind, m_form.value->text().toStdString())) {
        // Nothing was written, so nothing is done: the write may be tried again.
        Sheet()->EnableButton(CmySheet::Button::Next, true);
        Sheet()->EnableButton(CmySheet::Button::Back, true);
        return kStay;
    }
    Sheet()->SetButtonText(CmySheet::Button::Finish, "Завершена");
    // After a successful write Next gives way to Finish, while Back remains offered.
    Sheet()->SetWizardButtons(CmySheet::kBack | CmySheet::kFinish);
    return kStay;
}
