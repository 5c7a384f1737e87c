// The error log named by the "elog" option: one line per failed exchange.
#pragma once

#include <string>

class Parameter;

class ErrorLog {
public:
    // Appends "name[:index] - error text" and a line feed, in code page 1251, opening the file for the one
    // line and closing it after; nothing for an empty path or error text. False when it cannot be written,
    // or is no regular file.
    static bool Append(const std::string& path, const Parameter& parameter);
    // The line without its line feed, as UTF-8.
    static std::string LineOf(const Parameter& parameter);
};
