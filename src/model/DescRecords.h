// The parse-time records of the description language: parameter templates, named value lists and named
// constants. Held by value and copied freely.
#pragma once

#include <cstdint>
#include <string>

// A parameter template of a "parameter" line.
struct DescParameter {
    // A leading "!" marks a read-only parameter.
    std::string m_name;
    // The decimal number at the start of the name (0 for "0x0005": the conversion stops at the "x").
    std::uint16_t m_register = 0;
    std::uint8_t m_registerCount = 0;
    // A type word or an enumeration whose items are separated by ":".
    std::string m_type;
    // "_" stands for a blank.
    std::string m_comment;
    double m_min = 0.0;
    double m_max = 0.0;
    // 1, or 0 for "noattr".
    std::int8_t m_attributes = 1;
    std::string m_initialValue;
    // "table1" to "table5" and the number after the word; kept, read by nothing.
    std::int32_t m_table = 0;
    std::int32_t m_tableArgument = 0;
    // 0 none, 1 "+", 2 "*".
    std::int32_t m_indexMode = 0;
};

// A named value list of a "type" line: the values joined by ":", "_" already replaced by a blank.
struct DescType {
    std::string m_name;
    std::string m_value;
};

// A named constant of a "const" line.
struct DescConst {
    std::string m_name;
    double m_value = 0.0;
};
