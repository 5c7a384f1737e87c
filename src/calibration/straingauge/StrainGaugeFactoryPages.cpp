/*
 * Drives the factory calibration: each page runs its step on the calibration object it reaches
 * through the sheet, and the result decides whether the wizard moves. The low end is measured
 * before the high end, and the last page then asks for the result to be stored.
 */
#include "StrainGaugeFactoryPages.h"

#include "CSheetSG.h"

#include <QLabel>
#include <QLineEdit>

namespace CalibrationSG {

CMinPage::CMinPage(CSheetSG* sheet, std::string title)
    : CWizardPage(sheet, std::move(title)), m_sheet(sheet), m_form(this) {
    // The device measures by itself: nothing is typed on these steps.
    m_form.valueLabel->hide();
    m_form.value->hide();
}

void CMinPage::OnSetActive() { Wizard::SetFieldText(m_form.instruction, m_sheet->Work().LowEndInstruction()); }

int CMinPage::OnWizardNext() { return m_sheet->Work().MeasureLowEnd() ? kGoOn : kStay; }

CMaxPage::CMaxPage(CSheetSG* sheet) : CMinPage(sheet, "Шаг 3") {}

void CMaxPage::OnSetActive() { Wizard::SetFieldText(m_form.instruction, StrainGaugeCalibration::HighEndInstruction()); }

int CMaxPage::OnWizardNext() { return m_sheet->Work().MeasureHighEnd() ? kGoOn : kStay; }

CSaveSGPage::CSaveSGPage(CSheetSG* sheet) : CSavePage(sheet), m_sheet(sheet) {}

bool CSaveSGPage::OnKillActive() {
    m_sheet->SetButtonText(CmySheet::Button::Back, "< Назад");
    return true;
}

int CSaveSGPage::OnWizardBack() {
    // The jump to the first page is made here, so kStay is returned to keep the sheet from making
    // a step of its own.
    m_sheet->SetActivePage(0);
    return kStay;
}

bool CSaveSGPage::OnWizardFinish() {
    switch (m_sheet->Work().StoreFactory()) {
        case StrainGaugeCalibration::Finish::Closed: return true;
        case StrainGaugeCalibration::Finish::StatusFailed:
            m_sheet->SetButtonText(CmySheet::Button::Back, "Повторить");
            m_sheet->SetWizardButtons(CmySheet::kBack | CmySheet::kDisabledFinish);
            return false;
        // Restart and ReenterPoints belong to the user calibration; here they would keep the page
        // open, just as Stay does.
        default: return false;
    }
}

}  // namespace CalibrationSG
