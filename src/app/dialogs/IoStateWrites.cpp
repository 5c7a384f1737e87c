/*
 * Makes the dialog's device writes and describes each result as a WriteOutcome, without showing
 * anything itself. The write functions hold the exchange lock and may run on the worker's thread;
 * Tell shows the message afterwards, from the `done` callback. The texts are copied into the
 * outcome under the lock, so later exchanges cannot alter them.
 */
#include "IoStateWrites.h"

#include "model/AppContext.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <mutex>

namespace IoState {

namespace {

constexpr int kNormalWrite = 0;

std::recursive_mutex& ExchangeLock() { return AppContext::Instance().m_deviceLock; }

}  // namespace

void Tell(const WriteOutcome& outcome) {
    // An empty message means there is nothing to tell, as after a successful write.
    if (!outcome.message.empty()) AppContext::Instance().Ui().MessageBox(outcome.message, outcome.caption, Mb::IconWarning);
}

std::string ParameterErrorCaption(const Parameter& parameter) {
    return Text::Format("%s \"%s\"", Resources::String(kStringParameterError).c_str(), parameter.m_name.c_str());
}

WriteOutcome ResetCounter(DeviceLink& link, Parameter& counter) {
    WriteOutcome outcome;
    std::lock_guard exchange(ExchangeLock());
    counter.SetValueText("0");
    outcome.written = link.WriteParameterToDevice(counter, kNormalWrite) == 0;
    if (!outcome.written) outcome = {false, {}, counter.m_errorText, ParameterErrorCaption(counter)};
    // Cleared on failure too, so that the worker reads the counter again.
    counter.m_changed = 0;
    return outcome;
}

WriteOutcome WriteEditedValue(DeviceLink& link, Parameter& output, const std::string& text,
                              const std::string& failureText) {
    WriteOutcome outcome;
    std::lock_guard exchange(ExchangeLock());
    outcome.caption = ParameterErrorCaption(output);
    // A result other than 1 means the text was refused; the device is then not written to.
    if (output.SetValueFromText(text, false) != 1) {
        outcome.message = Text::Format(Resources::String(kStringRefused).c_str(), output.m_name.c_str(),
                                       output.m_comment.c_str(), text.c_str());
    } else if (link.WriteParameterToDevice(output, kNormalWrite) != 0) {
        outcome.message = failureText.empty() ? output.m_errorText : failureText;
    } else {
        outcome.written = true;
        // The cell gets the parameter's own value text after the write, not the text as typed.
        outcome.shown = output.m_value;
    }
    // Every branch ends the edit here, which lets the worker read the row again.
    output.m_changed = 0;
    return outcome;
}

WriteOutcome ToggleAllOutputs(DeviceLink& link, const std::vector<Parameter*>& outputs) {
    bool anyOff = false;
    for (const Parameter* p : outputs) {
        std::lock_guard exchange(ExchangeLock());
        // One output at exactly zero is enough to switch all on: "1", "0.5", "0" gives "1" for
        // all, while "1", "0.5" gives "0".
        if (Text::LeadingDouble(p->m_value) == 0.0) anyOff = true;
    }
    const std::string value = anyOff ? "1" : "0";
    WriteOutcome outcome{true, {}, {}, {}};
    for (Parameter* p : outputs) {
        // Locked for each output separately, so other exchanges can come in between.
        std::lock_guard exchange(ExchangeLock());
        p->SetValueText(value);
        // Only the first failure is kept for the message; the remaining outputs are still written.
        if (link.WriteParameterToDevice(*p, kNormalWrite) != 0 && outcome.written)
            outcome = {false, {}, p->m_errorText, ParameterErrorCaption(*p)};
    }
    return outcome;
}

}  // namespace IoState
