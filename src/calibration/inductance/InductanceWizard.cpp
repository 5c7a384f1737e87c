/*
 * Builds the wizard's sheet and gives its pages a fresh InductanceCalibration over the sheet's
 * document and link whenever they ask.
 */
#include "InductanceWizard.h"

#include "CUserTablePage.h"
#include "InductanceFactoryPages.h"
#include "InductanceFirstPage.h"

namespace CalibrationMI {

std::unique_ptr<CmySheet> MakeInductanceWizard(const Wizard::Environment& environment,
                                               BaseDevice::CBaseDevice* model, QWidget* parent) {
    auto sheet = std::make_unique<CmySheet>(environment, model, parent);
    // The pages get the raw address of the sheet. Returning the unique_ptr moves the ownership but
    // not the object, so these pointers stay valid.
    sheet->AddPage(new CPage1MI(sheet.get()));
    sheet->AddPage(new CMinPage(sheet.get()));
    sheet->AddPage(new CMaxPage(sheet.get()));
    sheet->AddPage(new CSaveMIPage(sheet.get()));
    sheet->AddPage(new CUserTablePage(sheet.get()));
    sheet->AddPage(new CUserMeasuringPage(sheet.get()));
    return sheet;
}

InductanceCalibration WorkOf(const CmySheet& sheet) {
    return InductanceCalibration(sheet.Document(), CalibrationLink(&sheet.Link()));
}

}  // namespace CalibrationMI
