// The calibration wizards as the module models' calibrate operations open them (through
// UserInterface::OpenWizard): the sheet of the requested wizard is built on the current device link and
// its document, gets its pages in the wizard's order and runs modally.
#pragma once

#include "calibration/wizard/WizardEnvironment.h"
#include "model/UserInterface.h"

#include <optional>

class QWidget;

namespace Calibration {

// The current device link with its document and its port's abort event; nothing without a device link.
std::optional<Wizard::Environment> CurrentEnvironment();

// The wizard's modal result; UserInterface::kDialogNotShown when there is no such wizard, no device link,
// or the request's model cannot be calibrated by it.
int RunWizard(const UserInterface::WizardRequest& request, const Wizard::Environment& environment, QWidget* parent);

}  // namespace Calibration
