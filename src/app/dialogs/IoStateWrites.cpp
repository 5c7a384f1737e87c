/*
 * Writes parameters to the device on request and tells the user about failures. Each function
 * changes the parameter and sends it under one hold of the exchange lock, so that no other holder
 * sees a value set but not yet sent. The outcome is copied into locals, and the message box opens
 * once the lock is released.
 */
#include "IoStateWrites.h"

#include "model/AppContext.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringTable.h"

#include <mutex>
#include <optional>

namespace IoState {

namespace {

constexpr int kStringParameterError = 149;  // "Ошибка параметра"
constexpr int kStringRefused = 219;         // "Параметру '%s' (%s)\nне может быть присвоено значение '%s'.\n "
constexpr int kNormalWrite = 0;

std::recursive_mutex& ExchangeLock() { return AppContext::Instance().m_deviceLock; }

void Tell(const std::string& text, const std::string& caption) {
    AppContext::Instance().Ui().MessageBox(text, caption, Mb::IconWarning);
}

}  // namespace

std::string ParameterErrorCaption(const Parameter& parameter) {
    return Text::Format("%s \"%s\"", Resources::String(kStringParameterError).c_str(), parameter.m_name.c_str());
}

bool ResetCounter(DeviceLink& link, Parameter& counter) {
    // An optional, not a plain string, so that a failed write whose error text is empty still
    // counts as a failure.
    std::optional<std::string> failure;
    {
        std::lock_guard exchange(ExchangeLock());
        counter.SetValueText("0");
        if (link.WriteParameterToDevice(counter, kNormalWrite) != 0) failure = counter.m_errorText;
        // The dialog's worker skips parameters with this flag set; clearing it lets the row be
        // read again even after a failed write.
        counter.m_changed = 0;
    }
    // Told outside the lock: the user may take a while to answer.
    if (failure) Tell(*failure, ParameterErrorCaption(counter));
    return !failure;
}

EditedValue WriteEditedValue(DeviceLink& link, Parameter& output, const std::string& text,
                             const std::string& failureText) {
    EditedValue edited;
    bool refused = false;
    std::string failure;
    {
        std::lock_guard exchange(ExchangeLock());
        // Only a result of 1 means the text was accepted; with anything else the write is not
        // attempted.
        if (output.SetValueFromText(text, false) != 1) {
            refused = true;
        } else if (link.WriteParameterToDevice(output, kNormalWrite) != 0) {
            failure = failureText.empty() ? output.m_errorText : failureText;
        } else {
            edited.written = true;
            // Taken from the parameter after the write, not from the typed text, and under the
            // lock, before another read can replace it.
            edited.shown = output.m_value;
        }
        output.m_changed = 0;
    }
    // A refusal and a failed write get different messages: the first quotes the parameter's name,
    // comment and the typed text, the second gives the error text chosen above.
    if (refused)
        Tell(Text::Format(Resources::String(kStringRefused).c_str(), output.m_name.c_str(), output.m_comment.c_str(),
                          text.c_str()),
             ParameterErrorCaption(output));
    else if (!edited.written)
        Tell(failure, ParameterErrorCaption(output));
    return edited;
}

void ToggleAllOutputs(DeviceLink& link, const std::vector<Parameter*>& outputs) {
    bool anyOff = false;
    // All values are looked at before the first write, so the outputs get one common target.
    // Values 0, 1, 1 make every output 1; values 0.5 and 1 contain no zero, so every output goes
    // to 0.
    for (const Parameter* p : outputs) {
        std::lock_guard exchange(ExchangeLock());
        if (Text::LeadingDouble(p->m_value) == 0.0) anyOff = true;
    }
    const std::string value = anyOff ? "1" : "0";
    const Parameter* failed = nullptr;
    std::string failure;
    for (Parameter* p : outputs) {
        // Locked per output, not for the whole loop, so the polling can get in between two writes.
        std::lock_guard exchange(ExchangeLock());
        p->SetValueText(value);
        // Only the first failure is kept, with its text copied at once; later outputs are still
        // written. An empty list writes nothing and tells nothing.
        if (link.WriteParameterToDevice(*p, kNormalWrite) != 0 && !failed) {
            failed = p;
            failure = p->m_errorText;
        }
    }
    if (failed) Tell(failure, ParameterErrorCaption(*failed));
}

}  // namespace IoState
