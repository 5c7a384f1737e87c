#include "CalibrationSteps.h"

#include "model/AppContext.h"
#include "model/Text.h"

#include <optional>

namespace CalibrationSteps {

namespace {

constexpr const char* kFailedCaption = "Ошибка юстировки";
constexpr const char* kNotStored = "Юстировочные коэффициенты не сохранены в приборе: %s";

}  // namespace

void Warn(const std::string& text, const std::string& caption) {
    AppContext::Instance().Ui().MessageBox(text, caption, Mb::IconWarning);
}

bool SendCommand(const CalibrationLink& link, const CommandParameter& command) {
    const ExchangeOutcome outcome = link.Write(command);
    if (!outcome.done) Warn(outcome.errorText, kFailedCaption);
    return outcome.done;
}

bool StoreCoefficients(const CalibrationLink& link) {
    const ExchangeOutcome store = link.Write(CommandParameter{"U.Apl", "", "", std::nullopt});
    if (!store.done) Warn(Text::Format(kNotStored, store.errorText.c_str()), kFailedCaption);
    return store.done;
}

}  // namespace CalibrationSteps
