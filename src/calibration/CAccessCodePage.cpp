/*
 * Switches the wizard's buttons on entering and leaving the page; OnKillActive returns true on
 * every path, so it never blocks leaving.
 */
#include "CAccessCodePage.h"

#include "calibration/wizard/CmySheet.h"

CAccessCodePage::CAccessCodePage(CmySheet* sheet) : CWizardPage(sheet, "Шаг 1"), m_form(this) {}

void CAccessCodePage::OnSetActive() {
    Sheet()->SetButtonText(CmySheet::Button::Next, "Продолжить");
    Sheet()->SetWizardButtons(CmySheet::kNext);
}

bool CAccessCodePage::OnKillActive() {
    Sheet()->SetWizardButtons(CmySheet::kBack | CmySheet::kNext);
    return true;
}
