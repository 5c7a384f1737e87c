// The mutual-inductance calibration wizard: a plain sheet with six pages, which reach the document and the
// device link through the sheet. The work without widgets is InductanceCalibration; the pages only show
// and ask.
#pragma once

#include "InductanceCalibration.h"
#include "calibration/wizard/CmySheet.h"

#include <memory>

namespace CalibrationMI {

// The sheet with its pages added in the wizard's order.
std::unique_ptr<CmySheet> MakeInductanceWizard(const Wizard::Environment& environment,
                                               BaseDevice::CBaseDevice* model, QWidget* parent = nullptr);

// The work on the sheet's document and device link.
InductanceCalibration WorkOf(const CmySheet& sheet);

}  // namespace CalibrationMI
