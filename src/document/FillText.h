// Numbered texts carry "%s" where a value goes; they are filled here rather than used as printf formats,
// so a text can never read arguments that are not there.
#pragma once

#include <initializer_list>
#include <string>

// Each "%s" in turn gets the next value; surplus values are dropped, surplus "%s" stay.
inline std::string FillText(std::string text, std::initializer_list<std::string> values) {
    std::size_t at = 0;
    for (const std::string& value : values) {
        at = text.find("%s", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}
