/*
 * Checks the access code, then takes the kind of correction, keeps it in the global
 * g_correctionKind for the following step and writes it to the device.
 */
#include "CCodeBasePage.h"

#include "AccessCode.h"
#include "CmySheet.h"
#include "OffsetSlopeSteps.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

CCodeBasePage::CCodeBasePage(CmySheet* sheet, std::string title) : CWizardPage(sheet, std::move(title)), m_form(this) {}

void CCodeBasePage::OnInitDialog() {
    m_form.kindList->clear();
    for (const char* item : OffsetSlope::kKindItems) m_form.kindList->addItem(QString::fromUtf8(item));
    // No kind is preselected, which is what makes the first accepted Next reveal the list instead
    // of going on.
    m_form.kindList->setCurrentIndex(-1);
}

void CCodeBasePage::OnSetActive() {
    Sheet()->SetButtonText(CmySheet::Button::Next, "Продолжить");
    Sheet()->SetWizardButtons(CmySheet::kNext);
}

bool CCodeBasePage::OnKillActive() {
    // Back is missing while this page is active, so it is restored for the page that follows.
    Sheet()->SetWizardButtons(CmySheet::kBack | CmySheet::kNext);
    return true;
}

int CCodeBasePage::OnWizardNext() {
    const Wizard::AccessCode code(Wizard::kOffsetSlopeAccessCode);
    if (code.Check(m_form.code->text().toStdString()) != Wizard::AccessCode::Verdict::Right) return kStay;
    // The code is checked on every Next, and the global becomes -1 while nothing is chosen.
    g_correctionKind = m_form.kindList->currentIndex();
    if (g_correctionKind < 0) {
        m_form.kindLabel->show();
        m_form.kindList->show();
        return kStay;
    }
    OffsetSlope::WriteCorrectionKind(Sheet()->Link(), Sheet()->Document(), m_form.kindList->currentText().toStdString());
    return kGoOn;
}
