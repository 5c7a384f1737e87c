#include "MyConverter.h"

#include "Archive.h"
#include "Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {


constexpr const char* kLengthError = "Ошибка; (Непонятная длина ответа:%i)";
constexpr const char* kInvalidFloat = "недопустимое значение";
constexpr const char* kBadNameCode = "Недопустимый код символа в сетевом имени";
constexpr const char* kNameEmpty = "Сетевое имя пусто";
constexpr const char* kNameTooLong = "Сетевое имя слишком длинное";
constexpr const char* kBadNameChar = "Недопустимый символ в сетевом имени";
constexpr const char* kNotANumber = "Значение не является числом";
constexpr const char* kOutOfRange = "Значение не помещается в формат параметра";
constexpr const char* kBadClock = "Время задается цифрами и \":\" (минуты:секунды)";
constexpr const char* kTooManyRegisters = "Запись параметра из %u регистров не поддерживается";
constexpr const char* kWidthMismatch =
    "Значение \"%s\" типа \"%s\" занимает %u байт, а параметр - %u регистр(а) по 2 байта; в прибор ничего не "
    "передано";

// Register 5 carries the baud rate itself; its enumeration lists the rates in this order.
constexpr unsigned kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600};
// With register 7 counting from 1, the highest code sent is 127, which DecodeEnumeration still
// accepts in a single byte.
constexpr std::size_t kMaxEnumItems = 127;
// What the two bytes of a "int" or "int16" request hold, read as signed or as unsigned.
constexpr long long kInt16Min = -32768;
constexpr long long kUInt16Max = 65535;
constexpr std::uint32_t kMaxStoredDotMantissa = 268435455;  // 28 bits

// Character code 39 doubled; NetworkNameChar shows 39 as a blank.
constexpr std::uint8_t kNameBlank = 78;

bool IsOneOfNoCase(std::string_view s, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (Text::EqualsNoCase(s, n)) return true;
    return false;
}

// Device bytes as a text: code page 1251, ending at the first zero byte as the device pads with zeros.
std::string BytesAsText(std::span<const std::uint8_t> bytes) {
    std::string raw(bytes.begin(), bytes.end());
    std::size_t zero = raw.find('\0');
    if (zero != std::string::npos) raw.resize(zero);
    return Text::Cp1251ToUtf8(raw);
}

std::string DeviceNameText(std::span<const std::uint8_t> a) {
    std::size_t n = a.size();
    // Both forms are matched by their bytes before the general text conversion. In the second, the
    // sixth byte decides between the two names: '0' gives "ZEF100" and zero gives "ZEF10".
    if (n >= 2 && a[0] == 0x56 && a[1] == 0xBD) return "ZEF10_";
    if (n >= 6 && a[0] == 'Z' && a[1] == 'E' && a[4] == '0') {
        if (a[5] == '0') return "ZEF100";
        if (a[5] == 0) return "ZEF10";
    }
    return BytesAsText(a);
}

char NetworkNameChar(unsigned code) {
    if (code <= 9) return static_cast<char>('0' + code);
    if (code <= 35) return static_cast<char>('A' + code - 10);
    switch (code) {
        case 36: return '-';
        case 37: return '_';
        case 38: return '/';
        default: return ' ';
    }
}

// Each byte holds a character code times two, with the lowest bit set when a dot follows, and the
// last character comes first. The bytes 78, 78, 22, 21 therefore read "A.B" and two blanks. Of a
// six-byte answer the first four bytes are used. On failure `out` receives the error text instead
// of a name.
int DecodeNetworkName(std::span<const std::uint8_t> a, std::string& out) {
    if (a.size() != 4 && a.size() != 6) {
        out = Text::Format(kLengthError, static_cast<int>(a.size()));
        return -1;
    }
    std::string text;
    for (int i = 3; i >= 0; --i) {
        std::uint8_t b = a[i];
        // 79 is the blank with a dot, the highest valid byte.
        if (b > 79) {
            out = kBadNameCode;
            return -1;
        }
        text += NetworkNameChar(b / 2);
        if (b & 1) text += '.';
    }
    out = text;
    return 1;
}

int EncodeNetworkName(const std::string& value, std::vector<std::uint8_t>& out, std::string& errorText) {
    if (value.empty()) {
        errorText = kNameEmpty;
        return -1;
    }
    // Four characters with a dot after each make eight, as in "A.B.C.D.".
    if (Text::CharCount(value) > 8) {
        errorText = kNameTooLong;
        return -1;
    }
    // Starting from blanks pads short names on the right.
    std::uint8_t codes[4] = {kNameBlank, kNameBlank, kNameBlank, kNameBlank};
    int count = 0;
    bool afterDot = false;
    for (char c : Text::ToUpperAscii(value)) {
        if (c == '.') {
            // A dot marks the character before it; a second one would turn that character into the next.
            if (count == 0 || afterDot) {
                errorText = kBadNameChar;
                return -1;
            }
            // Codes are even until a dot is added, so the increment just sets the lowest bit: "A"
            // is 20 and "A." is 21.
            ++codes[count - 1];
            afterDot = true;
            continue;
        }
        std::uint8_t code;
        if (c == ' ') code = kNameBlank;
        else if (c == '_') code = 74;
        else if (c == '-') code = 72;
        else if (c >= 'A' && c <= 'Z') code = static_cast<std::uint8_t>((c - 55) * 2);
        else if (c >= '0' && c <= '9') code = static_cast<std::uint8_t>((c - 48) * 2);
        else {
            errorText = kBadNameChar;
            return -1;
        }
        // The device shows four characters; a fifth is checked and dropped, the rest is not read.
        if (count < 4) codes[count] = code;
        afterDot = false;
        // Stopping at the fifth character also keeps a later dot from addressing codes[4], which
        // lies outside the array.
        if (++count == 5) break;
    }
    // Reversed, because DecodeNetworkName takes the last byte as the first character.
    out.assign({codes[3], codes[2], codes[1], codes[0]});
    return 1;
}

// Appends the highest `count` bytes, 1 to 4 of them. With 3, the value 0x3FC00000 gives 3F C0 00
// and its lowest byte is dropped.
void PutUInt32BigEndian(std::vector<std::uint8_t>& out, std::uint32_t v, int count) {
    for (int shift = 24; count > 0; shift -= 8, --count) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Whether a value text of a numeric type holds a number the encoder can read; an empty "int" reads as 0,
// as its validation accepts it.
bool HoldsNumber(const std::string& value, bool emptyIsZero) {
    std::string trimmed = Text::Trim(value);
    if (trimmed.empty()) return emptyIsZero;
    return Text::LeadingDoubleLength(trimmed) > 0;
}

}  // namespace

// ---- construction ----

MyConverter::MyConverter() = default;

MyConverter::MyConverter(const std::string& name) : m_name(name), m_type(Resources::String(kStringUnknownType)) {}

MyConverter::MyConverter(std::uint16_t registerNumber, std::uint8_t registerCount, std::uint8_t functionCode)
    : m_name(Text::Format("0x%04X", registerNumber)),
      m_register(registerNumber),
      m_registerCount(registerCount),
      m_functionCode(functionCode),
      m_type(Resources::String(kStringUnknownType)) {}

MyConverter::~MyConverter() = default;

int MyConverter::SetValueText(const std::string& text) {
    m_value = text;
    return 1;
}

std::string MyConverter::FirstTypeToken() const {
    auto pieces = Text::SplitNonEmpty(m_type, ':');
    return pieces.empty() ? std::string() : pieces.front();
}

void MyConverter::SetRawFloat(const std::array<std::uint8_t, 4>& bytes) { m_rawFloat = bytes; }

// ---- decoding ----

int MyConverter::BytesToText(std::span<const std::uint8_t> answer, std::string& out, std::uint8_t functionCode) {
    // `out` receives the error text too when decoding fails; it stays untouched when the result is
    // 0 or the answer carries no text. Unlike DecodeValue, this leaves m_value alone.
    m_functionCode = functionCode;
    Decoded d = Decode(answer);
    if (d.hasText) out = d.text;
    return d.result;
}

// A negative result puts the reason into `refusal` and keeps the old value. An answer to function
// code 16 is checked in the same way but never replaces the value.
int MyConverter::DecodeValue(std::span<const std::uint8_t> answer, std::uint8_t functionCode, std::string& refusal) {
    m_functionCode = functionCode;
    Decoded d = Decode(answer);
    if (d.result < 0) {
        refusal = d.text;
    } else if (d.result > 0 && d.hasText && functionCode != 16) {
        SetValueText(d.text);
    }
    return d.result;
}

MyConverter::Decoded MyConverter::Decode(std::span<const std::uint8_t> a) {
    const std::size_t n = a.size();
    auto byte = [&](std::size_t i) -> std::uint8_t { return i < n ? a[i] : 0; };
    auto text = [](std::string t) { return Decoded{1, true, Text::Truncate(t, kMaxTextLength)}; };
    auto lengthError = [&] { return Decoded{-1, true, Text::Format(kLengthError, static_cast<int>(n))}; };

    if (n == 0) {
        if (Text::EqualsNoCase(m_name, "APLY")) return text({});
        return {Text::EqualsNoCase(m_type, "void") ? 1 : 0, false, {}};
    }
    // A command without a value: the register it was read through holds nothing that is its value.
    if (Text::EqualsNoCase(m_type, "void")) return {1, false, {}};
    if (m_register == 1) return text(DeviceNameText(a));

    const auto pieces = Text::SplitNonEmpty(m_type, ':');
    const std::string first = pieces.empty() ? std::string() : pieces.front();

    if (m_register == 0x0107 && !Text::EqualsNoCase(first, "int")) return text(BytesAsText(a));

    if (Text::EqualsNoCase(first, "STORED_DOT")) {
        double v = 0.0;
        if (n == 2) v = static_cast<std::int16_t>((a[0] << 8) | a[1]) / std::pow(10.0, m_decimals);
        return text(Text::Format("%.2f", v));
    }
    if (Text::EqualsNoCase(first, "float")) {
        std::uint32_t bits;
        if (Text::EqualsNoCase(m_name, "r.oe")) {
            bits = (std::uint32_t{byte(0)} << 24) | (std::uint32_t{byte(1)} << 16) | (std::uint32_t{byte(2)} << 8);
        } else {
            bool allOnes = byte(0) == 0xFF && byte(1) == 0xFF && byte(2) == 0xFF && byte(3) == 0xFF;
            bool infOrNan = (byte(0) == 0x7F || byte(0) == 0xFF) && (byte(1) & 0x80);
            if (allOnes || infOrNan) return text(kInvalidFloat);
            bits = (std::uint32_t{byte(0)} << 24) | (std::uint32_t{byte(1)} << 16) |
                   (std::uint32_t{byte(2)} << 8) | byte(3);
        }
        float value;
        std::memcpy(&value, &bits, sizeof value);
        std::array<std::uint8_t, 4> raw;
        std::memcpy(raw.data(), &value, raw.size());
        SetRawFloat(raw);
        return text(Text::Format("%.3f", static_cast<double>(value)));
    }
    if (Text::EqualsNoCase(first, "int") || Text::EqualsNoCase(first, "int16")) {
        switch (n) {
            case 1: return text(Text::Format("%u", unsigned{a[0]}));
            case 2: return text(Text::Format("%i", int{static_cast<std::int16_t>((a[0] << 8) | a[1])}));
            case 4: {
                std::uint32_t v = (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) |
                                  (std::uint32_t{a[2]} << 8) | a[3];
                return text(Text::Format("%u", v));
            }
            default: return lengthError();
        }
    }
    if (Text::EqualsNoCase(first, "sint") || Text::EqualsNoCase(first, "sint16")) {
        if (n == 1 || n == 3) return text(Text::Format("%i", int{static_cast<std::int8_t>(a[0])}));
        if (n == 2 || n == 4) return text(Text::Format("%i", int{static_cast<std::int16_t>((a[0] << 8) | a[1])}));
        return lengthError();
    }
    if (Text::EqualsNoCase(first, "CLK_frm")) {
        unsigned seconds;
        if (n == 1 || n == 3) seconds = a[0];
        else if (n == 2 || n == 4) seconds = (unsigned{a[0]} << 8) | a[1];
        else return lengthError();
        return text(Text::Format("%02u:%02u", seconds / 60, seconds % 60));
    }
    if (IsOneOfNoCase(m_type, {"string", "ASCI"})) {
        // The device sends the last character first, so its zero padding comes first: the bytes are
        // turned round before the padding goes, and before they become UTF-8.
        std::vector<std::uint8_t> reversed(a.rbegin(), a.rend());
        const auto start = std::find_if(reversed.begin(), reversed.end(), [](std::uint8_t b) { return b != 0; });
        return text(BytesAsText(std::span<const std::uint8_t>(start, reversed.end())));
    }
    if (Text::EqualsNoCase(m_type, "name")) {
        Decoded d;
        d.result = DecodeNetworkName(a, d.text);
        d.hasText = true;
        return d;
    }
    bool found = false;
    std::string item = DecodeEnumeration(a, pieces, found);
    if (!found) return {};
    return text(item);
}

std::string MyConverter::DecodeEnumeration(std::span<const std::uint8_t> a, const std::vector<std::string>& pieces,
                                           bool& found) const {
    found = false;
    long v;
    if (a.size() == 1) {
        // A single byte was read as a signed character: 128 and above name no item.
        v = a[0] < 128 ? a[0] : -1;
    } else {
        // The bytes are joined without a sign, so the rate 57600 (0xE100) stays positive. Further
        // bytes are ignored.
        v = (long{a[0]} << 8) | a[1];
    }
    // Register 5 is translated from the rate to its position, 9600 becoming item 3; a number that
    // is not in the table is used as the item index itself. Register 7 counts its items from 1.
    if (m_register == 5) {
        auto it = std::find(std::begin(kBaudRates), std::end(kBaudRates), static_cast<unsigned long>(v));
        if (v >= 0 && it != std::end(kBaudRates)) v = it - std::begin(kBaudRates);
    } else if (m_register == 7) {
        v -= 1;
    }
    if (v < 0 || static_cast<std::size_t>(v) >= pieces.size()) return {};
    found = true;
    return Text::UnderscoreToBlank(pieces[static_cast<std::size_t>(v)]);
}

// ---- encoding ----

std::optional<unsigned> MyConverter::ClockTextToSeconds(std::string_view text) {
    // Digits build up one running total, and the colon only changes the factor for the next digit.
    // For "12:34" the total goes 12, then 12 * 6 + 3 = 75, then 75 * 10 + 4 = 754. For "12:5" it
    // is 12 * 60 + 5 = 725. An empty text gives 0.
    unsigned long count = 0;
    unsigned multiplier = 10;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            count = count * multiplier + static_cast<unsigned>(c - '0');
            multiplier = 10;
            // Tested after each digit, so the total cannot overflow however long the text is; the
            // largest time accepted is "1092:15".
            if (count > kUInt16Max) return std::nullopt;
        } else if (c == ':') {
            // Two digits after the colon are tens and units of seconds; one digit is the seconds alone.
            multiplier = text.size() - i - 1 >= 2 ? 6 : 60;
        } else {
            return std::nullopt;
        }
    }
    return static_cast<unsigned>(count);
}

// Returns 1 when the value was encoded, 0 when it matches no enumeration item and -1 when it is
// refused. Success with an empty `out` is possible, for parameters that are written without a
// value. Read-only names are turned away before the type is looked at.
int MyConverter::TextToBytes(const std::string& value, std::vector<std::uint8_t>& out, std::string& errorText) const {
    out.clear();
    if (IsOneOfNoCase(m_name, {"dev", "ver", "exit"})) return -1;
    if (IsOneOfNoCase(m_name, {"U.Apl", "UApl"})) return 1;

    const auto pieces = Text::SplitNonEmpty(m_type, ':');
    const std::string first = pieces.empty() ? std::string() : pieces.front();
    // Clears the output so that a refused value leaves no partial bytes behind.
    auto refuse = [&](const char* why) {
        out.clear();
        errorText = why;
        return -1;
    };

    if (Text::EqualsNoCase(first, "STORED_DOT")) {
        if (!HoldsNumber(value, false)) return refuse(kNotANumber);
        const double x = TextToDouble(value);
        out = EncodeStoredDot(x, StoredDotDecimals(x));
        return out.empty() ? refuse(kOutOfRange) : 1;
    }
    if (Text::EqualsNoCase(first, "float")) {
        if (!HoldsNumber(value, false)) return refuse(kNotANumber);
        float x = static_cast<float>(TextToDouble(value));
        // A number such as 1e39 fits a double but becomes infinite as a float.
        if (!std::isfinite(x)) return refuse(kOutOfRange);
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        // Three bytes match the short form that Decode expects for this parameter.
        PutUInt32BigEndian(out, bits, m_name == "r.oe" ? 3 : 4);
        return 1;
    }
    if (Text::EqualsNoCase(first, "int") || Text::EqualsNoCase(first, "int16")) {
        if (!HoldsNumber(value, true)) return refuse(kNotANumber);
        long long n = TextToInt(value);
        // Signed and unsigned readings share the 16 bits, so -1 and 65535 both pass and both
        // become FFFF.
        if (n < kInt16Min || n > kUInt16Max) return refuse(kOutOfRange);
        auto v = static_cast<std::uint16_t>(n);
        // The byte order depends on the type word and, for "int", on the name: 300 (0x012C) goes
        // out as 01 2C in the listed cases and as 2C 01 otherwise.
        bool bigEndian = Text::EqualsNoCase(first, "int16") ||
                         IsOneOfNoCase(m_name, {"Addr", "SoUr", "Alr.t", "tHP", "tP.H", "CLB.K"});
        bigEndian ? PutInt16BigEndian(out, v) : PutInt16LittleEndian(out, v);
        return 1;
    }
    if (Text::EqualsNoCase(first, "CLK_frm")) {
        auto seconds = ClockTextToSeconds(value);
        if (!seconds) return refuse(kBadClock);
        auto v = static_cast<std::uint16_t>(*seconds);
        IsOneOfNoCase(m_name, {"Alr.t", "tHP", "tP.H"}) ? PutInt16BigEndian(out, v) : PutInt16LittleEndian(out, v);
        return 1;
    }
    if (Text::EqualsNoCase(m_type, "name")) {
        int r = EncodeNetworkName(value, out, errorText);
        if (r < 0) out.clear();
        return r;
    }
    if (Text::EqualsNoCase(m_type, "void")) return 1;
    return EncodeEnumeration(value, pieces, out);
}

int MyConverter::EncodeEnumeration(const std::string& value, const std::vector<std::string>& pieces,
                                   std::vector<std::uint8_t>& out) const {
    // Items show "_" as a blank; a value taken from the type text as it stands matches as well.
    const std::string wanted = Text::UnderscoreToBlank(value);
    // Items past this limit cannot be written, even when the text matches.
    std::size_t count = std::min(pieces.size(), kMaxEnumItems);
    for (std::size_t i = 0; i < count; ++i) {
        if (!Text::EqualsNoCase(wanted, Text::UnderscoreToBlank(pieces[i]))) continue;
        if (m_register == 5) {
            // An item beyond the seven known rates is sent as 9600.
            unsigned rate = i < std::size(kBaudRates) ? kBaudRates[i] : kBaudRates[3];
            PutInt16LittleEndian(out, static_cast<std::uint16_t>(rate));
        } else {
            out.push_back(static_cast<std::uint8_t>(i + (m_register == 7 ? 1 : 0)));
        }
        return 1;
    }
    return 0;
}

int MyConverter::StoredDotDecimals(double value) const {
    if (m_decimals != 0) return m_decimals;
    const double a = std::fabs(value);
    auto lastDigitSet = [a](double scale) { return std::fmod(std::floor(a * scale + 0.5), 10.0) != 0.0; };
    return lastDigitSet(1000) ? 3 : lastDigitSet(100) ? 2 : lastDigitSet(10) ? 1 : 0;
}

int MyConverter::EncodeValue(std::vector<std::uint8_t>& out, std::string& errorText) const {
    return TextToBytes(m_value, out, errorText);
}

// Brings the encoded value to exactly two bytes per register or refuses it, so that a write never
// carries a cut-off value. A register count of 0 is treated as 1; more than 2 is refused.
int MyConverter::EncodeRegisters(std::vector<std::uint8_t>& out, std::string& errorText) const {
    const unsigned registers = std::max<unsigned>(m_registerCount, 1);
    if (registers > 2) {
        out.clear();
        errorText = Text::Format(kTooManyRegisters, registers);
        return -1;
    }
    const int result = EncodeValue(out, errorText);
    if (result != 1) return result;
    const std::size_t width = 2 * registers;
    if (out.size() != width && Text::EqualsNoCase(FirstTypeToken(), "STORED_DOT")) {
        // The device reads the form in the width of the registers written.
        const double x = TextToDouble(m_value);
        out = EncodeStoredDot(x, StoredDotDecimals(x), width);
        if (!out.empty()) return 1;
        // The value does not fit the registers; encoding it at its natural width again gives the
        // message below a true byte count. For 5000 in one register that is 3.
        out = EncodeStoredDot(x, StoredDotDecimals(x));
    }
    // Apart from an exact match, three cases may be filled up with zeros: no bytes at all, one
    // byte for one register, and the three-byte float in two registers.
    const bool fits = out.size() == width || out.empty() || (registers == 1 && out.size() == 1) ||
                      (registers == 2 && out.size() == 3 && Text::EqualsNoCase(m_name, "r.oe"));
    if (!fits) {
        errorText = Text::Format(kWidthMismatch, m_value.c_str(), m_type.c_str(), static_cast<unsigned>(out.size()),
                                 registers);
        out.clear();
        return -1;
    }
    // The filling goes behind the value, so item 3 in one register becomes 03 00.
    out.resize(width, 0);
    return 1;
}

long long MyConverter::TextToInt(const std::string& text) { return Text::LeadingInt(text); }

double MyConverter::TextToDouble(const std::string& text) { return Text::LeadingDouble(text); }

void MyConverter::PutInt16LittleEndian(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void MyConverter::PutInt16BigEndian(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The head byte holds the sign in bit 7, the decimals in bits 4 to 6 and the top four bits of the
// mantissa; the other bytes hold the rest, high byte first. 12.5 with one decimal has mantissa 125
// and becomes 10 7D, or 10 00 00 7D in four bytes. A `width` of 0 picks the shortest form that
// holds the mantissa. An empty result means the value does not fit.
std::vector<std::uint8_t> MyConverter::EncodeStoredDot(double value, int decimals, std::size_t width) {
    static constexpr float kScale[] = {1.0f, 10.0f, 100.0f, 1000.0f};
    int k = std::clamp(decimals, 0, 3);
    double magnitude = std::fabs(value);
    // The device computes in single precision; a magnitude that float cannot hold cannot fit anyway.
    if (!(magnitude < 1e30)) return {};
    // The small addend lifts a product that lands just under a whole number, such as 28.99999,
    // before the cast cuts off the fraction.
    double scaled = static_cast<double>(static_cast<float>(magnitude) * kScale[k]) + 0.0001;
    if (!(scaled < kMaxStoredDotMantissa + 1.0)) return {};
    auto m = static_cast<std::uint32_t>(scaled);
    auto head = static_cast<std::uint8_t>((value < 0 ? 0x80 : 0) | (k << 4));
    // The limits are 12 and 20 bits of mantissa, the room in two and three bytes beside the sign
    // and decimals.
    if (width == 0) width = m < 4096 ? 2 : m < (1u << 20) ? 3 : 4;
    // The head byte keeps four bits of the mantissa; every further byte eight.
    if (width < 2 || width > 4 || m >= (std::uint32_t{1} << (8 * width - 4))) return {};
    std::vector<std::uint8_t> out;
    if (width == 2) {
        out = {static_cast<std::uint8_t>(head | (m >> 8)), static_cast<std::uint8_t>(m)};
    } else if (width == 3) {
        out = {static_cast<std::uint8_t>(head | (m >> 16)), static_cast<std::uint8_t>(m >> 8),
               static_cast<std::uint8_t>(m)};
    } else {
        out = {static_cast<std::uint8_t>(head | (m >> 24)), static_cast<std::uint8_t>(m >> 16),
               static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m)};
    }
    return out;
}

// Reverses EncodeStoredDot, reading the mantissa half byte by half byte in base 16 or, with
// `decimalDigits`, in base 10. So 10 7D gives 12.5 in base 16, and 11 25 gives 12.5 in base 10. In
// base 10 a half byte above 9 makes the whole value invalid.
std::optional<double> MyConverter::DecodeStoredDotDigits(std::span<const std::uint8_t> bytes, bool decimalDigits) {
    if (bytes.size() < 2 || bytes.size() > 4) return std::nullopt;
    int k = (bytes[0] >> 4) & 0x07;
    double mantissa = 0.0;
    auto addHalfByte = [&](unsigned nibble) {
        if (decimalDigits && nibble > 9) return false;
        mantissa = mantissa * (decimalDigits ? 10.0 : 16.0) + nibble;
        return true;
    };
    if (!addHalfByte(bytes[0] & 0x0F)) return std::nullopt;
    for (std::size_t i = 1; i < bytes.size(); ++i)
        if (!addHalfByte(bytes[i] >> 4) || !addHalfByte(bytes[i] & 0x0F)) return std::nullopt;
    double v = mantissa / std::pow(10.0, k);
    return (bytes[0] & 0x80) ? -v : v;
}

// ---- enumeration items ----

std::string MyConverter::GetEnumItemText(int index) const {
    if (index < 0) return {};
    if (m_type.find(':') == std::string::npos) return Text::Format("%i", index);
    auto pieces = Text::SplitNonEmpty(m_type, ':');
    if (static_cast<std::size_t>(index) >= pieces.size()) return Resources::String(kStringNoData);
    return pieces[static_cast<std::size_t>(index)];
}

// `index` is set only on a match; the caller must test the result before using it.
bool MyConverter::GetEnumIndex(const std::string& text, int& index) const {
    if (m_type.find(':') == std::string::npos) return false;
    auto pieces = Text::SplitNonEmpty(m_type, ':');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (Text::EqualsNoCase(pieces[i], text)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// ---- archive ----

void MyConverter::SerializeValue(ArchiveWriter& archive) const {
    // Tag, name, value: the reader below takes them in this order.
    archive.WriteClassTag(classMyConverter);
    archive.WriteText(m_name);
    archive.WriteText(m_value);
}

void MyConverter::SerializeValue(ArchiveReader& archive, bool keepCurrentValue) {
    if (archive.ReadClassTag(classMyConverter) != classMyConverter.schema) return;
    // Both texts are read even if neither is used, so the archive stands at the next record
    // afterwards.
    std::string name = archive.ReadText();
    std::string value = archive.ReadText();
    // The name says which register is addressed and how: the description decides it for a parameter it
    // made, so a file can name only a parameter that has no name yet.
    if (m_name.empty()) m_name = name;
    // Assigned directly, not through SetValueText, so loading does not go through that method.
    if (!keepCurrentValue) m_value = value;
}
