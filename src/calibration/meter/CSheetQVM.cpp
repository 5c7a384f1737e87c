/*
 * Builds the meter wizard's pages and ties the waiting to the Next button. The constructor
 * registers the mode parameter for polling, and Make adds the pages in an order the step pages
 * rely on. Next is off while a step waits; when the time limit runs out, the wait ends first and
 * the error page follows.
 */
#include "CSheetQVM.h"

#include "MeterPages.h"
#include "calibration/wizard/CErrorPage.h"
#include "devices/modules/MeterModels.h"

namespace CalibrationQVM {

CSheetQVM::CSheetQVM(const Wizard::Environment& environment, BaseDevice::CDeviceQVM& model, QWidget* parent)
    : CPollingSheet(environment, &model, parent), m_calibration(environment.link, model) {
    AddReading({0, &m_calibration.ModeParameter()});
}

std::unique_ptr<CSheetQVM> CSheetQVM::Make(const Wizard::Environment& environment, BaseDevice::CDeviceQVM& model,
                                           int steps, QWidget* parent) {
    auto sheet = std::make_unique<CSheetQVM>(environment, model, parent);
    sheet->AddPage(new CCodePage(sheet.get()));
    sheet->AddPage(new CStep1Page(sheet.get()));
    sheet->AddPage(new CStep2Page(sheet.get()));
    // Position matters: the third step moves on by index, so it reaches CStep3Page with 4 steps
    // and CEndPage with 3.
    if (steps == 4) sheet->AddPage(new CStep3Page(sheet.get()));
    sheet->AddPage(new CEndPage(sheet.get()));
    sheet->AddPage(new CErrorPage(sheet.get()));
    return sheet;
}

void CSheetQVM::StartWaiting(int limitMs) {
    CPollingSheet::StartWaiting(limitMs);
    EnableButton(Button::Next, false);
}

void CSheetQVM::StopWaiting() {
    CPollingSheet::StopWaiting();
    EnableButton(Button::Next, true);
}

void CSheetQVM::OnTimer(int id) {
    if (id != kTimeLimitTimer) return CPollingSheet::OnTimer(id);
    StopWaiting();
    ShowErrorPage(MeterCalibration::FailureMessage());
}

}  // namespace CalibrationQVM
