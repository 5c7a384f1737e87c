/*
 * Puts the pH wizard together as a polling sheet that owns the calibration its pages share. Make
 * adds the pages, the error page last, and a timer that fires ends the wait for a point and shows
 * that error page.
 */
#include "CSheetPH.h"

#include "PhPages.h"
#include "calibration/wizard/CErrorPage.h"

namespace CalibrationPH {

// The calibration holds the link by reference and the document by pointer, so both must outlive
// the sheet.
CSheetPH::CSheetPH(const Wizard::Environment& environment, BaseDevice::CBaseDevice* model, QWidget* parent)
    : CPollingSheet(environment, model, parent), m_calibration(environment.link, environment.document) {}

std::unique_ptr<CSheetPH> CSheetPH::Make(const Wizard::Environment& environment, BaseDevice::CBaseDevice* model,
                                         QWidget* parent) {
    auto sheet = std::make_unique<CSheetPH>(environment, model, parent);
    sheet->AddPage(new CCodePage(sheet.get()));
    sheet->AddPage(new CStep1Page(sheet.get()));
    sheet->AddPage(new CStep2Page(sheet.get()));
    sheet->AddPage(new CSavePHPage(sheet.get()));
    sheet->AddPage(new CErrorPage(sheet.get()));
    return sheet;
}

void CSheetPH::OnTimer(int /*id*/) {
    StopWaiting();
    ShowErrorPage(PhCalibration::TimeLimitMessage());
}

}  // namespace CalibrationPH
