/*
 * Describes one parameter and exchanges it by name, starting from its declaration in the device
 * description. Both jobs find the declaration by name and let the first word of its type decide
 * between a typed value and an enumeration. A request works on a temporary Parameter filled from
 * the declaration, passes it to the caller's exchange function and turns the outcome into log
 * lines.
 */
#include "SinglePointRequest.h"

#include "model/AppContext.h"
#include "model/DescRecords.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <algorithm>

namespace Dialogs {

namespace {

// A first word missing from this list makes the whole type text count as an enumeration, so a new
// value type has to be added here or its text is split into items.
constexpr std::string_view kTypeWords[] = {"float", "stored_dot", "int",    "int16", "sint", "sint16",
                                           "CLK_frm", "string",   "ASCI",   "name",  "void"};

// The type word of a declared type text ("float:2" is "float"), or empty for an enumeration.
std::string TypeWordOf(const std::string& typeText) {
    // Without a colon, find gives npos and substr returns the whole text. The word keeps the
    // declaration's own spelling: "FLOAT:1" yields "FLOAT".
    const std::string first = typeText.substr(0, typeText.find(':'));
    return IsTypeWord(first) ? first : std::string();
}

}  // namespace

bool IsTypeWord(std::string_view word) {
    return std::any_of(std::begin(kTypeWords), std::end(kTypeWords),
                       [word](std::string_view known) { return Text::EqualsNoCase(word, known); });
}

// The pointer leads into the caller's vector and holds only while that vector is unchanged.
const DescParameter* FindDeclared(const std::vector<DescParameter>& declared, const std::string& name) {
    auto it = std::find_if(declared.begin(), declared.end(),
                           [&name](const DescParameter& d) { return Text::EqualsNoCase(d.m_name, name); });
    return it == declared.end() ? nullptr : &*it;
}

ParameterDescription DescribeParameter(const std::vector<DescParameter>& declared, const std::string& name) {
    // Built from the name alone, the probe supplies the register text, and the comment as well
    // when no declaration is found.
    const Parameter probe(name);
    ParameterDescription result;
    result.registerText = Text::Format("0x%X", probe.GetRegisterKey());
    std::string comment = probe.m_comment;
    std::string type = kUndefinedType;
    if (const DescParameter* d = FindDeclared(declared, name)) {
        type = d->m_type;
        comment = Text::UnderscoreToBlank(d->m_comment);
    }
    result.description = comment + " (" + type + ")";
    // The first word decides: "stored_dot:2" is a typed value, not a list of two items.
    if (type != kUndefinedType && TypeWordOf(type).empty()) {
        // "Off:On_line:<hide>x" offers "Off" and "On line". An undeclared name does not get here,
        // or the placeholder type would be offered as a value.
        for (const std::string& item : Text::SplitNonEmpty(type, ':'))
            if (item.find("<hide>") == std::string::npos) result.values.push_back(Text::UnderscoreToBlank(item));
    }
    return result;
}

std::vector<std::string> ExecuteSingleRequest(const std::vector<DescParameter>& declared, const std::string& name,
                                              bool write, const std::string& valueText,
                                              const ParameterExchange& exchange) {
    const DescParameter* d = FindDeclared(declared, name);
    if (!d) {
        AppContext::Instance().Ui().MessageBox("Параметер '" + name + "' не описан!", "", Mb::IconStop);
        return {};
    }
    // Takes the name as the declaration spells it, while the log lines show it as it was typed.
    Parameter parameter(d->m_name);
    parameter.m_comment = Text::UnderscoreToBlank(d->m_comment);
    parameter.m_register = d->m_register;
    parameter.m_registerCount = d->m_registerCount;
    parameter.m_type = d->m_type;
    const std::string word = TypeWordOf(d->m_type);
    // "float:2" becomes the type "float" with 2 decimals, and a bare "float" leaves the decimals
    // as constructed. An enumeration keeps its full text as the type, since its items are needed
    // to check a value.
    if (!word.empty()) {
        parameter.m_type = word;
        const std::size_t colon = d->m_type.find(':');
        if (colon != std::string::npos)
            parameter.m_decimals = static_cast<int>(Text::LeadingInt(std::string_view(d->m_type).substr(colon + 1)));
    }

    std::vector<std::string> lines{name + " (" + parameter.m_comment + ")"};
    // The value goes through the parameter's own check, as a value typed into the tree does: a decimal
    // comma is the decimal point, and a text the type cannot hold is never sent as a cut-off number.
    if (write && !parameter.SetValueFromText(valueText, false)) {
        lines.push_back("Параметру '" + name + "' не может быть присвоено значение '" + valueText +
                        "'; в прибор ничего не отправлено.");
        return lines;
    }
    const int result = exchange(parameter, write);
    // The order matters: an exchange can return 0 and still leave an error text in the parameter,
    // so that text is tested before success is reported.
    if (result != 0) {
        lines.push_back(parameter.m_errorText);
    } else if (!parameter.m_errorText.empty()) {
        lines.push_back("Имеет место ошибка:");
        lines.push_back(parameter.m_errorText);
    } else if (write) {
        lines.push_back("Нет ошибок; записано. Обратно вернулось='" + parameter.m_value + "'");
    } else {
        lines.push_back("Нет ошибок; строковая нотация ответа:");
        lines.push_back(parameter.m_value);
    }
    return lines;
}

}  // namespace Dialogs
