// Text helpers shared by every layer.
//
// The program holds every text as UTF-8 in std::string. Device payloads, .zef archives, the description
// texts and the HTML export are code page 1251 on the outside; they convert here and nowhere else.
// Number conversions and printf-style formatting never follow the process locale: Qt sets LC_ALL from the
// environment, and a Russian LC_NUMERIC would otherwise turn "12.5" into "12,5".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Text {

// ---- code page 1251 ----

// Every byte has a character (0x98, unassigned in the code page, maps to U+0098 so nothing is lost).
std::string Cp1251ToUtf8(std::string_view cp1251);

// Fails (nullopt) on invalid UTF-8 or a character that code page 1251 cannot hold.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// As Utf8ToCp1251, but a character the code page lacks becomes '?', so that the rest of the text survives.
std::string Utf8ToCp1251Lossy(std::string_view utf8);

// Code points of a UTF-8 text; invalid sequences yield U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

// Length in code page 1251 bytes (one per character) of a UTF-8 text.
std::size_t CharCount(std::string_view utf8);

// Cuts a UTF-8 text after at most maxChars characters, never inside a character.
std::string Truncate(std::string_view utf8, std::size_t maxChars);

// ---- case ----

// Folds A-Z only: names and type words of the device are Latin.
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);

// Folds Latin and the Cyrillic letters of code page 1251, for the comparisons that follow that code page.
bool EqualsNoCaseCp1251(std::string_view a, std::string_view b);
std::string ToLowerCp1251(std::string_view utf8);

// ---- leading-number conversions ----
// Each reads optional blanks, an optional sign and the leading digits and ignores the rest, as the C
// library's atoi/atof/sscanf did, but without a locale. A text that does not begin with a number gives 0
// (or nullopt from the Parse* forms).

// Decimal integer (atoi). Saturates at the limits of long long.
long long LeadingInt(std::string_view s);
std::optional<long long> ParseLeadingInt(std::string_view s);

// Integer with automatic base, as "%i" reads: "0x1F" hexadecimal, "017" octal, else decimal.
std::optional<long long> ParseLeadingIntAuto(std::string_view s);

// Hexadecimal number with an optional "0x" prefix; stops at the first non-hex character (0 when none).
unsigned long long LeadingHex(std::string_view s);

// Floating point with optional decimal point and exponent (atof).
double LeadingDouble(std::string_view s);
std::optional<double> ParseLeadingDouble(std::string_view s);

// How many characters of s a leading-number read consumed (0 when no number); for "whole text" checks.
std::size_t LeadingIntLength(std::string_view s);
std::size_t LeadingDoubleLength(std::string_view s);

// ---- formatting ----

// printf-style formatting under the "C" locale ("%.3f" always writes a point). UTF-8 arguments pass through.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- small text operations ----

// Description texts write "_" for a blank.
std::string UnderscoreToBlank(std::string_view s);

// Splits at every separator and drops the empty pieces ("a::b:" gives "a", "b").
std::vector<std::string> SplitNonEmpty(std::string_view s, char separator);

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// "&", "<" and ">" as HTML entities.
std::string EscapeHtml(std::string_view s);
std::string Trim(std::string_view s);

}  // namespace Text
