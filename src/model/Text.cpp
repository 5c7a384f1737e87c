#include "Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <locale.h>

namespace Text {

namespace {

// Code points of the bytes 0x80..0xFF of code page 1251.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Searches the table backwards, from code point to byte: U+0410 stands at index 64, so it gives
// 0x80 + 64 = 0xC0. The table holds no code point twice, so the first hit is the only one.
std::optional<unsigned char> Cp1251ByteOf(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    for (int i = 0; i < 128; ++i)
        if (kCp1251High[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Lower-case partner of an upper-case code page 1251 byte, or the byte itself.
unsigned char LowerCp1251Byte(unsigned char b) {
    if (b >= 'A' && b <= 'Z') return b + 32;
    // The 32 capitals from U+0410 to U+042F lie in one run with their small letters 32 bytes
    // higher, so 0xC0 becomes 0xE0. The letters outside this run have no common distance and need
    // the switch.
    if (b >= 0xC0 && b <= 0xDF) return b + 32;
    switch (b) {
    case 0x80: return 0x90;  // Ђ
    case 0x81: return 0x83;  // Ѓ
    case 0x8A: return 0x9A;  // Љ
    case 0x8C: return 0x9C;  // Њ
    case 0x8D: return 0x9D;  // Ќ
    case 0x8E: return 0x9E;  // Ћ
    case 0x8F: return 0x9F;  // Џ
    case 0xA1: return 0xA2;  // Ў
    case 0xA3: return 0xBC;  // Ј
    case 0xA5: return 0xB4;  // Ґ
    case 0xA8: return 0xB8;  // Ё
    case 0xAA: return 0xBA;  // Є
    case 0xAF: return 0xBF;  // Ї
    case 0xB2: return 0xB3;  // І
    case 0xBD: return 0xBE;  // Ѕ
    default: return b;
    }
}

char32_t LowerCp1251(char32_t cp) {
    auto byte = Cp1251ByteOf(cp);
    if (!byte) return cp;
    const unsigned char folded = LowerCp1251Byte(*byte);
    return folded < 0x80 ? folded : kCp1251High[folded - 0x80];
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

locale_t CLocale() {
    // The static is initialised once, even when several threads arrive together, and the locale is
    // never freed, so callers may keep using the handle.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Start of the number (after blanks) and whether a sign was read.
std::size_t SkipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    return i;
}

}  // namespace

// ---- code page 1251 ----

void AppendUtf8(std::string& out, char32_t cp) {
    // The limits are the largest values that fit one, two and three UTF-8 bytes. U+0416 takes the
    // second branch: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    // Cyrillic letters need two bytes each, so twice the size usually suffices; the few three-byte
    // characters, such as U+20AC, just make the string grow.
    out.reserve(cp1251.size() * 2);
    for (unsigned char b : cp1251) AppendUtf8(out, b < 0x80 ? b : kCp1251High[b - 0x80]);
    return out;
}

namespace {

// One code point from UTF-8 at i (advanced past it); nullopt on an invalid sequence (i advanced by one).
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
    // The caller must ensure i < s.size(). At least this one byte is consumed whatever follows,
    // which is what lets the callers' loops end on invalid input.
    unsigned char b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra;
    char32_t cp;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
    else return std::nullopt;
    // A sequence cut off by the end of the text consumes only its lead byte; the continuation
    // bytes left over fail one by one in later calls.
    if (i + extra > s.size()) return std::nullopt;
    for (int k = 0; k < extra; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Here i still points at the offending byte, so the next call starts with it: 0xD0
        // followed by 'A' gives one failure and then 'A'.
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    // The smallest code point that needs each number of extra bytes, which rejects overlong forms:
    // 0xC0 0xAF decodes to 0x2F, below the 0x80 required for one extra byte. Surrogates and values
    // above 0x10FFFF are refused too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out += NextCodePoint(s, i).value_or(U'\uFFFD');
    return out;
}

std::string EncodeUtf8(std::u32string_view cps) {
    std::string out;
    for (char32_t cp : cps) AppendUtf8(out, cp);
    return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto cp = NextCodePoint(s, i);
        if (!cp) return std::nullopt;
        auto b = Cp1251ByteOf(*cp);
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

std::string Utf8ToCp1251Lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto cp = NextCodePoint(s, i);
        // Invalid UTF-8 takes the same path as a character the code page lacks, so each failed
        // decoding step also leaves one '?'.
        auto b = cp ? Cp1251ByteOf(*cp) : std::nullopt;
        out += b ? static_cast<char>(*b) : '?';
    }
    return out;
}

std::size_t CharCount(std::string_view s) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx; counting all the others counts the lead bytes,
    // one per character in valid UTF-8.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Truncate(std::string_view s, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The cut is made where character number maxChars + 1 begins, so all bytes of the last
            // kept character are included. Three Cyrillic letters with maxChars 2 are cut at byte
            // 4.
            if (chars == maxChars) return std::string(s.substr(0, i));
            ++chars;
        }
    }
    return std::string(s);
}

// ---- case ----

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // ASCII folding never changes the length, so texts of different size cannot be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, because a signed char would sort the bytes of non-Latin
        // characters before the Latin letters.
        unsigned char x = static_cast<unsigned char>(FoldAscii(a[i]));
        unsigned char y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text is the beginning of the other, the shorter one comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldAscii(c);
    return out;
}

std::string ToLowerCp1251(std::string_view s) {
    std::string out;
    for (char32_t cp : DecodeUtf8(s)) AppendUtf8(out, LowerCp1251(cp));
    return out;
}

// Compares the folded UTF-8, not code page bytes, so two different characters outside the code
// page stay different here, while CompareNoCaseCp1251 sees '?' for both.
bool EqualsNoCaseCp1251(std::string_view a, std::string_view b) { return ToLowerCp1251(a) == ToLowerCp1251(b); }

// ---- leading-number conversions ----

std::size_t LeadingIntLength(std::string_view s) {
    // The length counts the blanks and the sign as well: "  -12ab" gives 5. A sign without a digit
    // after it gives 0.
    std::size_t i = SkipBlanks(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i == digits ? 0 : i;
}

std::optional<long long> ParseLeadingInt(std::string_view s) {
    std::size_t end = LeadingIntLength(s);
    if (end == 0) return std::nullopt;
    std::size_t i = SkipBlanks(s);
    bool negative = s[i] == '-';
    // The sign is skipped by hand because std::from_chars accepts no '+', and no '-' for an
    // unsigned type. The non-zero length above guarantees that s[i] exists.
    if (s[i] == '+' || s[i] == '-') ++i;
    unsigned long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + end, magnitude);
    (void)ptr;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // The negative range reaches one further than the positive one, so a magnitude of 2^63 is
    // still valid with a minus sign.
    if (ec == std::errc::result_out_of_range || magnitude > kMax + (negative ? 1 : 0))
        return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    // 2^63 does not fit a long long, so the minimum is returned directly instead of being made by
    // negation.
    if (negative) return magnitude == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

long long LeadingInt(std::string_view s) { return ParseLeadingInt(s).value_or(0); }

std::optional<long long> ParseLeadingIntAuto(std::string_view s) {
    std::size_t i = SkipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    // The prefix counts only when a hex digit follows; "0xZ" falls through to the octal case and
    // reads as 0.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
        i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        base = 16;
        i += 2;
    } else if (i < s.size() && s[i] == '0') {
        // The leading zero stays part of the digits, so a plain "0" still reads as 0, and "08"
        // stops before the 8 and gives 0 too.
        base = 8;
    }
    unsigned long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), magnitude, base);
    if (ptr == s.data() + i) return std::nullopt;
    if (ec == std::errc::result_out_of_range) magnitude = std::numeric_limits<unsigned long long>::max();
    // sscanf("%i") into an int wraps the way the unsigned conversion does; keep the full value here.
    long long value = static_cast<long long>(magnitude);
    return negative ? -value : value;
}

unsigned long long LeadingHex(std::string_view s) {
    std::size_t i = SkipBlanks(s);
    // No check for a following digit is needed: "0xZ" leaves nothing to read and gives 0, the same
    // as reading the "0" alone.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
    unsigned long long value = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value, 16);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<unsigned long long>::max();
    return ec == std::errc() ? value : 0;
}

std::size_t LeadingDoubleLength(std::string_view s) {
    std::size_t i = SkipBlanks(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && IsDigit(s[i])) { ++i; ++intDigits; }
    if (i < s.size() && s[i] == '.') {
        std::size_t dot = i++;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++fracDigits; }
        if (intDigits == 0 && fracDigits == 0) i = dot;
    }
    if (intDigits == 0 && fracDigits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only when it has a digit, so "5e+" has length 1 and "1.5e3x" has
        // length 5.
        std::size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && IsDigit(s[e])) {
            while (e < s.size() && IsDigit(s[e])) ++e;
            i = e;
        }
    }
    return i;
}

std::optional<double> ParseLeadingDouble(std::string_view s) {
    // Only forms with digits get a length, so "inf" and "nan", which std::from_chars would accept,
    // give nullopt.
    std::size_t end = LeadingDoubleLength(s);
    if (end == 0) return std::nullopt;
    std::size_t i = SkipBlanks(s);
    bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + end, value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow or underflow; strtod gave infinity or zero.
        std::string digits(s.substr(i, end - i));
        // strtod_l needs a terminated string, hence the copy. "1e999" becomes infinity here, and
        // the "C" locale keeps the point as the decimal separator.
        value = strtod_l(digits.c_str(), nullptr, CLocale());
    }
    return negative ? -value : value;
}

double LeadingDouble(std::string_view s) { return ParseLeadingDouble(s).value_or(0.0); }

// ---- formatting ----

std::string Format(const char* format, ...) {
    // uselocale changes the calling thread only, so other threads keep their locale. The previous
    // one must be put back before returning.
    locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass over the arguments needs its own copy,
    // taken beforehand.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        out.clear();
    } else if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else {
        // One extra char makes room for the terminator vsnprintf writes; the second resize takes
        // it off again.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, copy);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(copy);
    uselocale(previous);
    return out;
}

// ---- small text operations ----

std::string UnderscoreToBlank(std::string_view s) {
    std::string out(s);
    // Working byte by byte is fine for UTF-8, since '_' cannot occur inside a multi-byte
    // character.
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

std::vector<std::string> SplitNonEmpty(std::string_view s, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(separator, start);
        if (end == std::string_view::npos) end = s.size();
        if (end > start) pieces.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty search text would be found at every position without moving on, and the loop would
    // never end.
    if (from.empty()) return std::string(s);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        // The search goes on behind the match in the source, so inserted text is not searched
        // again: replacing "a" by "aa" ends normally.
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string EscapeHtml(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // A single pass over the source keeps the '&' of an inserted entity from being escaped a
    // second time.
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string Trim(std::string_view s) {
    // The end never moves below the beginning, so a text of blanks alone gives an empty string.
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace Text
