/*
 * Lets the user enter the two calibration points and then stores them. One page class serves both
 * points, told apart by m_point, and the voltage thread runs while such a page is active. Typed
 * values and voltages are kept in the shared StrainGaugeCalibration, from which the save page's
 * Finish computes the result.
 */
#include "UserPages.h"

#include "CSheetSG.h"

#include <QLabel>
#include <QLineEdit>

namespace CalibrationSG {

namespace {

constexpr const char* kLowerLabel = "Меньшее значение физической величины:";
constexpr const char* kUpperLabel = "Большее значение физической величины:";
constexpr const char* kVoltageLabel = "Напряжение на входе:";

}  // namespace

CUserMinPage::CUserMinPage(CSheetSG* sheet) : CUserMinPage(sheet, "Шаг 2", StrainGaugeCalibration::Lower) {}

CUserMinPage::CUserMinPage(CSheetSG* sheet, std::string title, StrainGaugeCalibration::Point point)
    : CWizardPage(sheet, std::move(title)), m_sheet(sheet), m_point(point), m_form(this) {
    m_form.thirdLabel->setText(QString::fromUtf8(kVoltageLabel));
    m_form.third->setReadOnly(true);
}

// Done at initialisation and not on activation, so units accepted by Next are still there when the
// user returns to the page.
void CUserMinPage::OnInitDialog() { m_sheet->Work().LoadPointUnits(m_point); }

void CUserMinPage::OnSetActive() {
    StrainGaugeCalibration& work = m_sheet->Work();
    Wizard::SetFieldText(m_form.instruction, work.PointInstruction(m_point));
    const QString label = QString::fromUtf8(m_point == StrainGaugeCalibration::Lower ? kLowerLabel : kUpperLabel);
    m_form.firstLabel->setText(label);
    m_form.secondLabel->setText(label);
    m_form.first->setText(QString::fromStdString(work.PercentText(m_point)));
    m_form.second->setText(QString::fromStdString(work.UnitsText(m_point)));
    m_sheet->StartVoltageThread();
}

bool CUserMinPage::OnKillActive() {
    // Stopped on leaving, because a report is stored for the point of the page that receives it.
    m_sheet->StopVoltageThread();
    return true;
}

int CUserMinPage::OnWizardBack() {
    // The page added before the first user page is the factory save page, so Back jumps to the
    // first page explicitly.
    m_sheet->SetActivePage(0);
    return kStay;
}

int CUserMinPage::OnWizardNext() {
    const bool read = m_sheet->Work().ReadInput(m_point, m_form.first->text().toStdString(), m_form.second->text().toStdString());
    return read ? kGoOn : kStay;
}

void CUserMinPage::OnVoltage(std::optional<float> millivolts) {
    // TakeVoltage runs for every report, even if the rounded text is unchanged: 1.00001 and
    // 1.00002 both show "1.0000", yet the newer value is stored.
    const QString text = QString::fromStdString(m_sheet->Work().TakeVoltage(m_point, millivolts));
    if (m_form.third->text() != text) m_form.third->setText(text);
}

CUserMaxPage::CUserMaxPage(CSheetSG* sheet) : CUserMinPage(sheet, "Шаг 3", StrainGaugeCalibration::Upper) {}

CUserSavePage::CUserSavePage(CSheetSG* sheet) : CSavePage(sheet), m_sheet(sheet) {}

int CUserSavePage::OnWizardBack() {
    m_sheet->SetActivePage(0);
    return kStay;
}

bool CUserSavePage::OnWizardFinish() {
    switch (m_sheet->Work().StoreUser()) {
        case StrainGaugeCalibration::Finish::Closed: return true;
        // Unusable points need new input, so the wizard returns to the lower point; the other
        // failures restart at the first page.
        case StrainGaugeCalibration::Finish::ReenterPoints: m_sheet->SetActivePage(m_sheet->FindPage<CUserMinPage>()); break;
        default: m_sheet->SetActivePage(0); break;
    }
    return false;
}

}  // namespace CalibrationSG
