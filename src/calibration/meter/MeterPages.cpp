/*
 * Takes a meter step from its instruction to the next page. Next starts the polling and the time
 * limit but keeps the page; OnReading then has each reading judged and opens the error page, calls
 * GoOn or leaves things as they are.
 */
#include "MeterPages.h"

#include "CSheetQVM.h"

namespace CalibrationQVM {

CMeterStepPage::CMeterStepPage(CSheetQVM* sheet, std::string title, int step)
    : CWizardPage(sheet, std::move(title)), m_meter(sheet), m_step(step), m_form(this) {}

void CMeterStepPage::OnSetActive() {
    Wizard::SetFieldText(m_form.instruction, Meter().Calibration().StepText(m_step));
    if (m_step == 1) Meter().SetWizardButtons(CmySheet::kNext);
}

bool CMeterStepPage::OnKillActive() {
    Meter().StopWaiting();
    Meter().StopReadingThread();
    // The later step pages set no buttons when they open, so Back is added here as the first step
    // is left.
    if (m_step == 1) Meter().SetWizardButtons(CmySheet::kBack | CmySheet::kNext);
    return true;
}

int CMeterStepPage::OnWizardNext() {
    if (m_step == 1) {
        if (const auto failed = Meter().Calibration().WriteModeCode()) {
            Meter().ShowErrorPage(*failed);
            return kStay;
        }
    }
    // A failed mode write has already returned, so it starts neither the polling nor the time
    // limit.
    Meter().StartReadingThread();
    Meter().StartWaiting(MeterCalibration::kStepTimeLimitMs);
    return kStay;
}

void CMeterStepPage::OnReading(const Wizard::Reading& reading) {
    switch (Meter().Calibration().Judge(reading, m_step)) {
        case MeterCalibration::Answer::None: break;
        case MeterCalibration::Answer::Failed: Meter().ShowErrorPage(MeterCalibration::FailureMessage()); break;
        case MeterCalibration::Answer::StepDone:
            Meter().EnableButton(CmySheet::Button::Next, true);
            Meter().EnableButton(CmySheet::Button::Back, true);
            GoOn();
            break;
    }
}

// Class numbers run one behind the steps: step 1 opens CStep1Page, which shows step 2. Steps 3 and
// 4 go by index, because the page after step 3 depends on how many steps the sheet was made with.
void CMeterStepPage::GoOn() {
    switch (m_step) {
        case 1: Meter().SetActivePage(Meter().FindPage<CStep1Page>()); break;
        case 2: Meter().SetActivePage(Meter().FindPage<CStep2Page>()); break;
        default: Meter().SetActivePage(Meter().GetActiveIndex() + 1); break;
    }
}

CEndPage::CEndPage(CSheetQVM* sheet) : CWizardPage(sheet, "Завершение калибровки"), m_form(this) {}

void CEndPage::OnSetActive() {
    Wizard::SetFieldText(m_form.instruction, "Калибровка завершена!");
    Sheet()->SetWizardButtons(CmySheet::kFinish);
}

}  // namespace CalibrationQVM
