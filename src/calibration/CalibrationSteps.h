// The steps that the calibration wizards share: a measuring command whose failure stops the step, and the
// store of the coefficients, whose failure is told, so a wizard never closes as if it had stored them.
#pragma once

#include "CalibrationLink.h"

#include <string>

namespace CalibrationSteps {

// A message box with the exclamation icon; an empty caption is the application's title.
void Warn(const std::string& text, const std::string& caption = "");

// Writes the command; a failure is told with its error text under "Ошибка юстировки". True when done.
bool SendCommand(const CalibrationLink& link, const CommandParameter& command);

// Writes 'U.Apl'; a failure is told. True when the device took it.
bool StoreCoefficients(const CalibrationLink& link);

}  // namespace CalibrationSteps
