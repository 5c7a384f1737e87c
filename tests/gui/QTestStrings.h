// Readable QCOMPARE failures for the std::string texts (and lists of them) the tests compare.
#pragma once

#include <QtTest>

#include <string>
#include <vector>

namespace QTest {
template <>
inline char* toString(const std::string& text) {
    return qstrdup(text.c_str());
}
template <>
inline char* toString(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n    " + line;
    return qstrdup(all.c_str());
}
}  // namespace QTest
