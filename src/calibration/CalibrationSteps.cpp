/*
 * Turns the outcome of a device write into the yes or no that a wizard page branches on, and
 * leaves the telling of a failure to Wizard::TellFailure. That call gets code 0 for success and
 * answers true for a failure, hence the negation in both senders.
 */
#include "CalibrationSteps.h"

#include "link/DeviceIO.h"
#include "model/AppContext.h"
#include "model/Text.h"
#include "wizard/CommandWrite.h"

#include <optional>

namespace CalibrationSteps {

namespace {

constexpr const char* kNotStored = "Юстировочные коэффициенты не сохранены в приборе: %s";

}  // namespace

void Warn(const std::string& text, const std::string& caption) {
    AppContext::Instance().Ui().MessageBox(text, caption, Mb::IconWarning);
}

bool SendCommand(const CalibrationLink& link, const CommandParameter& command) {
    const ExchangeOutcome outcome = link.Write(command);
    return !Wizard::TellFailure({outcome.done ? 0 : DeviceIO::kFailed, outcome.errorText});
}

bool StoreCoefficients(const CalibrationLink& link) {
    const ExchangeOutcome store = link.Write(CommandParameter{"U.Apl", "", "", std::nullopt});
    // The device's error text goes inside kNotStored, so the engineer reads what was lost as well
    // as why.
    return !Wizard::TellFailure({store.done ? 0 : DeviceIO::kFailed, Text::Format(kNotStored, store.errorText.c_str())});
}

}  // namespace CalibrationSteps
