/*
 * Checks the text helpers: conversion between CP1251 and UTF-8, comparison without case, reading
 * numbers at the start of a text, formatting, and small string operations. The conversions report
 * failure through an empty optional, while the number readers stop at the first character that
 * does not fit and ignore the rest.
 */
#include "model/Text.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace Text;

// Includes the zero byte and 0x98, which CP1251 leaves unassigned; both must survive the trip, or
// stored data would change on a load and save.
TEST(Cp1251, RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    auto back = Utf8ToCp1251(Cp1251ToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1251, KnownCharacters) {
    struct Case { std::string cp1251; std::string utf8; };
    const Case cases[] = {
        {"\xCD\xE5\xF2 \xE4\xE0\xED\xED\xFB\xF5", "Нет данных"},
        {"\xB9", "№"},
        {"\xA8\xB8", "Ёё"},
        {"\x96", "–"},
        {"ZEF100", "ZEF100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8);
        EXPECT_EQ(Utf8ToCp1251(c.utf8).value_or("?"), c.cp1251);
    }
}

TEST(Cp1251, RefusesWhatTheCodePageCannotHold) {
    EXPECT_FALSE(Utf8ToCp1251("日本").has_value());
    EXPECT_FALSE(Utf8ToCp1251("\xC3").has_value());          // truncated UTF-8
    EXPECT_FALSE(Utf8ToCp1251("\xED\xA0\x80").has_value());  // a surrogate
    EXPECT_EQ(Utf8ToCp1251Lossy("a日b"), "a?b");
}

// EqualsNoCase folds only A to Z. The CP1251 variant also folds Cyrillic, including Ё, which lies
// outside the contiguous block of the other letters.
TEST(Case, AsciiFoldLeavesCyrillicAlone) {
    EXPECT_TRUE(EqualsNoCase("Rd.St", "RD.ST"));
    EXPECT_TRUE(EqualsNoCase("float", "FLOAT"));
    EXPECT_FALSE(EqualsNoCase("Фирма", "ФИРМА"));
    EXPECT_TRUE(EqualsNoCaseCp1251("Фирма", "ФИРМА"));
    EXPECT_TRUE(EqualsNoCaseCp1251("ёЁ", "ЁЁ"));
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
    EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
}

// LeadingInt returns 0 both for "0" and for no number; ParseLeadingInt tells them apart. Too large
// a number saturates at LLONG_MAX and still counts as found.
TEST(LeadingNumbers, Integers) {
    struct Case { const char* text; long long value; bool found; };
    const Case cases[] = {
        {"123", 123, true}, {"  -45abc", -45, true}, {"+7", 7, true}, {"abc", 0, false},
        {"", 0, false}, {"-", 0, false}, {"12.9", 12, true}, {"99999999999999999999999", LLONG_MAX, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingInt(c.text), c.value);
        EXPECT_EQ(ParseLeadingInt(c.text).has_value(), c.found);
    }
}

TEST(LeadingNumbers, AutomaticBaseAsPercentI) {
    struct Case { const char* text; std::optional<long long> value; };
    // A leading 0 selects octal, so "017" is 8 + 7 = 15. "0x" without digits still yields its 0.
    const Case cases[] = {
        {"0x1F", 31}, {"017", 15}, {"17", 17}, {"-0x10", -16}, {"0", 0}, {"0x", 0}, {"x1", std::nullopt},
        {"08", 0},  // octal stops at the 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLeadingIntAuto(c.text), c.value);
    }
}

// Letters count as digits while they can: "Addr" reads as ADD, whereas "Rd.St" fails at once and
// gives 0.
TEST(LeadingNumbers, Hexadecimal) {
    EXPECT_EQ(LeadingHex("0x0005"), 5u);
    EXPECT_EQ(LeadingHex("0x00A2"), 0xA2u);
    EXPECT_EQ(LeadingHex("1A:3"), 0x1Au);
    EXPECT_EQ(LeadingHex("Addr"), 0xADDu);
    EXPECT_EQ(LeadingHex("Rd.St"), 0u);
}

TEST(LeadingNumbers, FloatingPoint) {
    struct Case { const char* text; double value; std::size_t length; };
    // The length includes leading blanks and the sign, so " +2.5E-1" is 8. An exponent without
    // digits is left out: "1e" has length 1.
    const Case cases[] = {
        {"12.5", 12.5, 4}, {"-0.0005", -0.0005, 7}, {"3abc", 3.0, 1}, {".5", 0.5, 2}, {"5.", 5.0, 2},
        {"1e3x", 1000.0, 3}, {"1e", 1.0, 1}, {"abc", 0.0, 0}, {".", 0.0, 0}, {" +2.5E-1", 0.25, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(LeadingDouble(c.text), c.value);
        EXPECT_EQ(LeadingDoubleLength(c.text), c.length);
    }
}

TEST(Formatting, IgnoresTheProcessLocale) {
    // The test main took the locale from the environment; force a comma locale where one exists.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    EXPECT_EQ(Format("%.3f", 12.5), "12.500");
    EXPECT_EQ(Format("%.2f", -0.5), "-0.50");
    EXPECT_EQ(Format("%f", 1.0), "1.000000");
    EXPECT_EQ(Format("%02u:%02u", 12u, 3u), "12:03");
    EXPECT_EQ(Format("%i из %i", 3, 10), "3 из 10");
    EXPECT_DOUBLE_EQ(LeadingDouble("1.25"), 1.25);
    // The locale belongs to the whole process, so other tests would inherit the change.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The result has 1001 characters and must come back uncut.
TEST(Formatting, LongOutput) {
    std::string big(1000, 'x');
    EXPECT_EQ(Format("%s!", big.c_str()), big + "!");
}

TEST(SmallOperations, SplitsAndReplaces) {
    EXPECT_EQ(SplitNonEmpty("a::b:", ':'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitNonEmpty(":", ':'), std::vector<std::string>{});
    EXPECT_EQ(UnderscoreToBlank("Нет_данных"), "Нет данных");
    EXPECT_EQ(ReplaceAll("a<b<c", "<", "&lt;"), "a&lt;b&lt;c");
    // Lengths count characters, not bytes: two Cyrillic letters take four bytes in UTF-8, and a
    // byte-wise cut at 2 would leave only "а".
    EXPECT_EQ(Truncate("абвг", 2), "аб");
    EXPECT_EQ(CharCount("абв d"), 5u);
}
