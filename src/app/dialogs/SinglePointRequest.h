// The single-request dialog's work without its widgets: describing a parameter that the device
// description declares, and one read or write of it by name, outside the parameter tree.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct DescParameter;
class Parameter;

namespace Dialogs {

// The type shown for a name the description does not declare.
inline constexpr const char* kUndefinedType = "<тип неопределен>";

// What the dialog shows of the name being typed.
struct ParameterDescription {
    std::string registerText;  // "0x%X" of the name read as a hexadecimal number
    std::string description;   // the comment and, in brackets, the type text
    // The values offered for a write: the items of an enumeration ("_" as a blank, "<hide>" items left
    // out); empty for a typed value.
    std::vector<std::string> values;
};

// One exchange of a parameter (the device link's single transfer): 0 success, 2 failed, -1 port closed.
using ParameterExchange = std::function<int(Parameter& parameter, bool write)>;

// The type words the value conversion knows ("float", "stored_dot", "int", "int16", "sint", "sint16",
// "CLK_frm", "string", "ASCI", "name", "void"), compared without regard to case.
bool IsTypeWord(std::string_view word);

// The first declaration of that name (without regard to case), or null.
const DescParameter* FindDeclared(const std::vector<DescParameter>& declared, const std::string& name);

ParameterDescription DescribeParameter(const std::vector<DescParameter>& declared, const std::string& name);

// The lines of the exchange log for one read (write false) or write of `valueText` to the declared
// parameter of that name. A name the description does not declare gets a message box and no lines; a
// value its type cannot hold (checked as a value typed into the tree) gets a line and is not sent.
std::vector<std::string> ExecuteSingleRequest(const std::vector<DescParameter>& declared, const std::string& name,
                                              bool write, const std::string& valueText,
                                              const ParameterExchange& exchange);

}  // namespace Dialogs
