// The writes of the input/output-state dialog: a counter reset, an edited output value, and all outputs on
// or off. They are made where the dialog's worker makes its reads, between two of them (IoStatePoller), so
// the dialog's own thread never waits for a read on the line; each exchange holds the application's
// exchange lock for itself alone. What came of a write is handed back as a WriteOutcome and told on the
// dialog's thread: a failure in a message box captioned with the parameter's name; the texts stay as they
// were tried.
#pragma once

#include <string>
#include <vector>

class DeviceLink;
class Parameter;

namespace IoState {

struct WriteOutcome {
    bool written = false;
    std::string shown;    // an edited value: what its cell shows after the write (the parameter's value text)
    std::string message;  // what to tell; empty: nothing
    std::string caption;
};

// "Ошибка параметра \"<name>\"".
std::string ParameterErrorCaption(const Parameter& parameter);

// The counter becomes 0 in the device. Its changed flag is cleared whatever the result.
WriteOutcome ResetCounter(DeviceLink& link, Parameter& counter);

// The text an output was edited to is checked by the parameter's type and range, then written. A refused
// text is told and nothing is sent; a failed write is told with the parameter's error text, or with
// `failureText` where the model gives one of its own. The changed flag is cleared either way.
WriteOutcome WriteEditedValue(DeviceLink& link, Parameter& output, const std::string& text,
                              const std::string& failureText = {});

// When any output reads as 0 every output becomes "1", otherwise every one "0"; each is written in turn,
// and the first that fails is told once all have been tried.
WriteOutcome ToggleAllOutputs(DeviceLink& link, const std::vector<Parameter*>& outputs);

// On the dialog's thread: the outcome's message, if it has one.
void Tell(const WriteOutcome& outcome);

}  // namespace IoState
