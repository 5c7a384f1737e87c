// The value half of a device parameter: its name, register, value text and type text, and the conversion
// between the bytes the device sends or expects and the value text the program shows, edits and stores.
//
// Type words (compared without regard to case): "float", "stored_dot", "int", "int16", "sint", "sint16",
// "CLK_frm", "string", "ASCI", "name", "void"; any other type text is an enumeration whose items are
// separated by ":". Every byte order, width and threshold here is the device's data format.
#pragma once

#include "ModelObject.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ArchiveReader;
class ArchiveWriter;

class MyConverter : public ModelObject {
public:
    static const RuntimeClass classMyConverter;  // schema 3

    // Output texts were limited by 512-byte buffers; the limit is kept so stored texts stay alike.
    static constexpr std::size_t kMaxTextLength = 511;

    MyConverter();
    explicit MyConverter(const std::string& name);
    MyConverter(std::uint16_t registerNumber, std::uint8_t registerCount, std::uint8_t functionCode);
    ~MyConverter() override;

    const RuntimeClass& GetRuntimeClass() const override { return classMyConverter; }

    // Stores the text in m_value unchanged; returns 1.
    virtual int SetValueText(const std::string& text);

    // Answer bytes to text: 1 converted, 0 not converted (no text), -1 refused with an error text in `out`.
    // Texts the device sends (its name, "string", "ASCI") end at the first zero byte; "string" and "ASCI"
    // come last character first and are turned round before, so the zeros that pad them in front go.
    int BytesToText(std::span<const std::uint8_t> answer, std::string& out, std::uint8_t functionCode);
    // BytesToText; a converted text (result 1) becomes m_value unless the answer is a function-16 echo.
    // A refused answer (-1) leaves m_value alone and hands its error text to `refusal` (which is left
    // alone otherwise), so a decoding failure can never become a value that a later write sends.
    int DecodeValue(std::span<const std::uint8_t> answer, std::uint8_t functionCode, std::string& refusal);

    // Value text to request bytes: 1 encoded, 0 not encodable (enumeration text not among the items), -1
    // refused (an error text may be written to `errorText`). `out` is emptied first. A numeric type refuses
    // a text that does not begin with a number and a value its bytes cannot hold, rather than sending 0 or
    // a cut number.
    int TextToBytes(const std::string& value, std::vector<std::uint8_t>& out, std::string& errorText) const;
    // TextToBytes of m_value.
    int EncodeValue(std::vector<std::uint8_t>& out, std::string& errorText) const;
    // EncodeValue as a write of m_registerCount registers (none counts as one) carries it: exactly two
    // bytes a register, in the encoder's order. No bytes ("void") become zeros, a one-byte item fills one
    // register, "r.oe" takes its three bytes and a zero; a "stored_dot" value takes the form of that width.
    // A value whose form is wider or narrower than its registers is refused (-1, the reason in `errorText`)
    // rather than sent cut or padded, as is a write of more than two registers.
    int EncodeRegisters(std::vector<std::uint8_t>& out, std::string& errorText) const;

    // Enumeration items as they stand in the type text ("_" not replaced); only a type text containing ":"
    // counts as an enumeration here.
    std::string GetEnumItemText(int index) const;
    bool GetEnumIndex(const std::string& text, int& index) const;

    // The converter part of a parameter record: class tag (schema 3), name, value text. Loading replaces
    // the value only when keepCurrentValue is false; another schema reads nothing further.
    void SerializeValue(ArchiveWriter& archive) const;
    void SerializeValue(ArchiveReader& archive, bool keepCurrentValue);

    void SetRawFloat(const std::array<std::uint8_t, 4>& bytes);

    // The leading-number conversions the encoder uses; they never fail (0 when no number).
    static long long TextToInt(const std::string& text);
    static double TextToDouble(const std::string& text);
    static void PutInt16LittleEndian(std::vector<std::uint8_t>& out, std::uint16_t value);
    static void PutInt16BigEndian(std::vector<std::uint8_t>& out, std::uint16_t value);

    // The sign/point/mantissa form of a STORED_DOT value written to the device (2 to 4 bytes; `width`
    // bytes when given); empty when the magnitude does not fit the mantissa (28 bits, or what `width`
    // leaves of it) or is no finite number.
    static std::vector<std::uint8_t> EncodeStoredDot(double value, int decimals, std::size_t width = 0);
    // The same form read back; the mantissa either as a plain number or as decimal digits, one per
    // half-byte. Nothing when the bytes are not 2 to 4 or a half-byte is no decimal digit.
    static std::optional<double> DecodeStoredDotDigits(std::span<const std::uint8_t> bytes, bool decimalDigits);

    // A "CLK_frm" text (digits and ":") as a count of seconds: "12:34" and "12:3" read as minutes and
    // seconds. Both the validation of typed values and the encoder read it so, so what was accepted is
    // what is written. Nothing for any other character or a count above 16 bits.
    static std::optional<unsigned> ClockTextToSeconds(std::string_view text);

    // The first non-empty piece of the type text before any ":" (the type word of a typed value).
    std::string FirstTypeToken() const;

    // The four raw bytes of the last decoded "float" answer (host order), if any.
    std::optional<std::array<std::uint8_t, 4>> m_rawFloat;

    std::string m_name;
    std::uint16_t m_register = 0;
    std::uint8_t m_registerCount = 0;
    std::uint8_t m_functionCode = 0;
    std::string m_value;
    std::string m_type;
    // Decimals of a STORED_DOT value; 0 means automatic.
    int m_decimals = 0;
    // Allowed range; m_min == m_max == 0 means no range.
    double m_max = 0.0;
    double m_min = 0.0;

private:
    struct Decoded {
        int result = 0;
        bool hasText = false;  // "void" accepts an empty answer without producing a text
        std::string text;
    };
    Decoded Decode(std::span<const std::uint8_t> answer);
    std::string DecodeEnumeration(std::span<const std::uint8_t> answer, const std::vector<std::string>& pieces,
                                  bool& found) const;
    int EncodeEnumeration(const std::string& value, const std::vector<std::string>& pieces,
                          std::vector<std::uint8_t>& out) const;
    int StoredDotDecimals(double value) const;
};
