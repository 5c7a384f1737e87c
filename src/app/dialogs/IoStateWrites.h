// The writes of the input/output-state dialog, made at once on the user-interface thread: a counter reset,
// an edited output value, and all outputs on or off. Each access to a parameter holds the application's
// exchange lock, so it never meets the dialog's worker or the polling thread halfway. A failure is told in
// a message box captioned with the parameter's name; the texts stay as they were tried.
#pragma once

#include <string>
#include <vector>

class DeviceLink;
class Parameter;

namespace IoState {

// "Ошибка параметра \"<name>\"".
std::string ParameterErrorCaption(const Parameter& parameter);

// The counter becomes 0 in the device. Its changed flag is cleared whatever the result.
bool ResetCounter(DeviceLink& link, Parameter& counter);

struct EditedValue {
    bool written = false;
    std::string shown;  // what the cell shows after a write: the parameter's value text
};
// The text an output was edited to is checked by the parameter's type and range, then written. A refused
// text is told and nothing is sent; a failed write is told with the parameter's error text, or with
// `failureText` where the model gives one of its own. The changed flag is cleared either way.
EditedValue WriteEditedValue(DeviceLink& link, Parameter& output, const std::string& text,
                             const std::string& failureText = {});

// When any output reads as 0 every output becomes "1", otherwise every one "0"; each is written in turn,
// and the first that fails is told once all have been tried.
void ToggleAllOutputs(DeviceLink& link, const std::vector<Parameter*>& outputs);

}  // namespace IoState
