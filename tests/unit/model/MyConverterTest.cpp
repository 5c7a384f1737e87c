/*
 * Runs the converter between device answer bytes, display text and archive records through tables
 * of rows, where a row gives the converter's setup, one input and the expected outcome. Decoding
 * turns bytes into text and, through DecodeValue, into the stored value; encoding turns text, or
 * through EncodeValue the stored value, back into bytes. The type word selects the conversion, but
 * certain names and register numbers override it, so a row sets all of them. Both directions share
 * the result codes 1 for done, 0 for nothing found and -1 for refused. The last tests pin the
 * enumeration lookups and the exact archive bytes.
 */
#include "model/Archive.h"
#include "model/MyConverter.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 3 at the end is the length of the refused answer, so this text fits three-byte answers only.
// The encoding table also uses it as an input, to show that an error text left in a value is
// refused as a number.
const std::string kLengthError3 = "Ошибка; (Непонятная длина ответа:3)";
// One text serves two refusals: a character that is neither digit nor colon, as in "1a", and a
// time that overflows 16 bits, as in "2000:00", which is 120000 seconds.
const std::string kClockError = "Время задается цифрами и \":\" (минуты:секунды)";

// Sets the fields directly. The default name and register 0x10 trigger none of the special
// handling that rows for registers 1, 5, 7 and 0x0107 or for names such as "r.oe" ask for, so with
// them the type word alone decides.
MyConverter Converter(const std::string& type, const std::string& name = "0x0010", std::uint16_t reg = 0x10,
                      int decimals = 0) {
    MyConverter c(name);
    c.m_type = type;
    c.m_register = reg;
    c.m_decimals = decimals;
    return c;
}

// The round brackets matter: they select the count-and-value constructor, while braces would build
// a vector of just two elements, n and b.
Bytes Repeat(std::uint8_t b, std::size_t n) { return Bytes(n, b); }

// Takes ints so that values above 0x7F can be listed without a narrowing error, and appends them
// one at a time so that zero bytes stay in the string instead of ending it.
std::string Raw(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace

// ---- decoding ----

TEST(MyConverterDecode, EveryTypeWordRegisterAndName) {
    // One decoding row. Type words are matched without regard to case, as "INT" and "clk_frm"
    // show.
    struct Case {
        const char* what;
        std::string type;
        std::string name;
        std::uint16_t reg;
        // Shifts the decimal point of STORED_DOT when decoding: 0x04D2 is 1234, and with 2
        // decimals the text is "12.34". With 0 the number stays whole but is still shown with two
        // places.
        int decimals;
        Bytes answer;
        // 1 means converted, 0 means the answer has nothing to show, such as a position past the
        // list, and -1 means refused, with the reason written to the output text.
        int result;
        std::string text;  // the converted text, the refusal text, or "" when none
    };
    // Positions count from 0, so 9600 is item 3. Register 5 accepts either the rate 0x2580 or the
    // position 3. In a three-item list the rate 9600 finds nothing although the list contains it,
    // because it stands for position 3 and not for a matching text.
    const std::string rates = "1200:2400:4800:9600:19200:38400:57600";
    // Numbers arrive high byte first; two-byte int is signed, one and four bytes are not. Text and
    // names arrive last character first. A name byte holds an even character code, plus 1 when a
    // dot follows: {78, 2, 23, 20} read backwards is A (20), B with a dot (22 + 1), 1 (2) and a
    // blank (78), giving "AB.1 ". The highest code is therefore 79, and 80 is refused.
    const Case cases[] = {
        {"int 2 bytes negative", "int", "0x0010", 0x10, 0, {0x80, 0x00}, 1, "-32768"},
        {"int 2 bytes positive", "int", "0x0010", 0x10, 0, {0x7F, 0xFF}, 1, "32767"},
        {"int 1 byte unsigned", "int", "0x0010", 0x10, 0, {0xFF}, 1, "255"},
        {"int 4 bytes unsigned", "INT", "0x0010", 0x10, 0, {0xFF, 0xFF, 0xFF, 0xFF}, 1, "4294967295"},
        {"int 3 bytes", "int", "0x0010", 0x10, 0, {1, 2, 3}, -1, kLengthError3},
        {"int16 as int", "int16", "0x0010", 0x10, 0, {0xFF, 0xFE}, 1, "-2"},
        {"sint 4 bytes: first two count", "sint", "0x0010", 0x10, 0, {0xFF, 0xFE, 0x12, 0x34}, 1, "-2"},
        {"sint 1 byte signed", "sint", "0x0010", 0x10, 0, {0xFF}, 1, "-1"},
        {"sint16 3 bytes: first byte", "sint16", "0x0010", 0x10, 0, {0x80, 0x01, 0x02}, 1, "-128"},
        {"sint 5 bytes", "sint", "0x0010", 0x10, 0, {1, 2, 3, 4, 5}, -1, "Ошибка; (Непонятная длина ответа:5)"},
        {"CLK_frm 2 bytes", "CLK_frm", "0x0010", 0x10, 0, {0x02, 0xF2}, 1, "12:34"},
        {"CLK_frm 1 byte", "clk_frm", "0x0010", 0x10, 0, {0x05}, 1, "00:05"},
        {"CLK_frm 4 bytes: first two", "CLK_frm", "0x0010", 0x10, 0, {0x00, 0x3C, 0xFF, 0xFF}, 1, "01:00"},
        {"CLK_frm 5 bytes", "CLK_frm", "0x0010", 0x10, 0, {1, 2, 3, 4, 5}, -1, "Ошибка; (Непонятная длина ответа:5)"},
        {"STORED_DOT is a plain signed word", "STORED_DOT", "0x0010", 0x10, 0, {0x90, 0x7D}, 1, "-28547.00"},
        {"stored_dot with decimals", "stored_dot", "0x0010", 0x10, 2, {0x04, 0xD2}, 1, "12.34"},
        {"STORED_DOT of 3 bytes is 0", "STORED_DOT", "0x0010", 0x10, 0, {0x04, 0xD2, 0x00}, 1, "0.00"},
        {"float", "float", "0x0010", 0x10, 0, {0x41, 0x20, 0x00, 0x00}, 1, "10.000"},
        {"float infinity", "float", "0x0010", 0x10, 0, {0x7F, 0x80, 0x00, 0x00}, 1, "недопустимое значение"},
        {"float negative infinity", "float", "0x0010", 0x10, 0, {0xFF, 0x80, 0x00, 0x00}, 1, "недопустимое значение"},
        {"float all ones", "float", "0x0010", 0x10, 0, {0xFF, 0xFF, 0xFF, 0xFF}, 1, "недопустимое значение"},
        {"float short answer padded with zeros", "float", "0x0010", 0x10, 0, {0x41, 0x20}, 1, "10.000"},
        {"r.oe: three bytes, lowest zero", "float", "r.oe", 0x10, 0, {0x41, 0x20, 0x00}, 1, "10.000"},
        {"r.oe ignores a fourth byte", "float", "R.OE", 0x10, 0, {0x3F, 0x80, 0x00, 0xFF}, 1, "1.000"},
        {"string reversed", "string", "0x0010", 0x10, 0, {'A', 'B', 'C', 'D'}, 1, "DCBA"},
        {"ASCI keeps five bytes", "ASCI", "0x0010", 0x10, 0, {'1', '2', '3', '4', '5'}, 1, "54321"},
        {"string in code page 1251", "string", "0x0010", 0x10, 0, {0xC0, 0xC1}, 1, "БА"},
        {"string padded with zeros", "string", "0x0010", 0x10, 0, {'A', 'B', 0, 0}, 1, "BA"},
        // The device sends the last character first, so its padding comes first.
        {"string padded with zeros in front", "string", "0x0010", 0x10, 0, {0, 0, 'B', 'A'}, 1, "AB"},
        {"ASCI of zeros alone", "ASCI", "0x0010", 0x10, 0, {0, 0, 0, 0}, 1, ""},
        {"string of 130 bytes is no empty answer", "string", "0x0010", 0x10, 0, Repeat('x', 130), 1,
         std::string(130, 'x')},
        {"string with more words is an enumeration", "string:x", "0x0010", 0x10, 0, {0x00}, 1, "string"},
        {"name", "name", "0x0010", 0x10, 0, {78, 2, 23, 20}, 1, "AB.1 "},
        {"name of 6 bytes ignores the last two", "NAME", "0x0010", 0x10, 0, {74, 72, 76, 0, 0xFF, 0xFF}, 1, "0/-_"},
        {"name of 5 bytes", "name", "0x0010", 0x10, 0, {1, 2, 3, 4, 5}, -1, "Ошибка; (Непонятная длина ответа:5)"},
        {"name with a code above 79", "name", "0x0010", 0x10, 0, {78, 80, 23, 20}, -1,
         "Недопустимый код символа в сетевом имени"},
        {"empty answer: void", "void", "0x0010", 0x10, 0, {}, 1, ""},
        {"empty answer: int", "int", "0x0010", 0x10, 0, {}, 0, ""},
        {"empty answer: APLY", "int", "aply", 0x10, 0, {}, 1, ""},
        {"register 1: old name", "int", "0x0001", 1, 0, {0x56, 0xBD, 0x31, 0x30}, 1, "ZEF10_"},
        {"register 1: ZEF100", "int", "0x0001", 1, 0, {'Z', 'E', 'x', 'x', '0', '0'}, 1, "ZEF100"},
        {"register 1: ZEF10", "int", "0x0001", 1, 0, {'Z', 'E', 'x', 'x', '0', 0}, 1, "ZEF10"},
        {"register 1: short answer, no bytes past it", "float", "0x0001", 1, 0, {'Z', 'E', 'F', '1', '0'}, 1,
         "ZEF10"},
        {"register 1: other names as sent", "int", "0x0001", 1, 0, {'Q', 'V', 'P', '0', '1', 0}, 1, "QVP01"},
        {"register 0x0107 as text", "float", "0x0107", 0x107, 0, {'1', '.', '2'}, 1, "1.2"},
        {"register 0x0107 of type int", "int", "0x0107", 0x107, 0, {0x01, 0x02}, 1, "258"},
        {"enumeration by one byte", "a:b:c", "0x0010", 0x10, 0, {0x01}, 1, "b"},
        {"enumeration by two bytes", "a:b:c", "0x0010", 0x10, 0, {0x00, 0x02}, 1, "c"},
        {"enumeration: byte of 128 finds nothing", "a:b:c", "0x0010", 0x10, 0, {0x80}, 0, ""},
        {"enumeration: past the end", "a:b:c", "0x0010", 0x10, 0, {0x03}, 0, ""},
        {"enumeration: empty pieces skipped", "a::b", "0x0010", 0x10, 0, {0x01}, 1, "b"},
        {"enumeration: underscore shown as blank", "x_y:z", "0x0010", 0x10, 0, {0x00}, 1, "x y"},
        {"one-item enumeration", "Вкл", "0x0010", 0x10, 0, {0x00}, 1, "Вкл"},
        {"register 5: the rate itself", rates, "0x0005", 5, 0, {0x25, 0x80}, 1, "9600"},
        {"register 5: the position", rates, "0x0005", 5, 0, {0x00, 0x03}, 1, "9600"},
        {"register 5: rate past a short list", "2400:4800:9600", "0x0005", 5, 0, {0x25, 0x80}, 0, ""},
        {"register 7 counts from 1", "a:b", "0x0007", 7, 0, {0x01}, 1, "a"},
        {"register 7: 0 is no item", "a:b", "0x0007", 7, 0, {0x00}, 0, ""},
    };
    for (const Case& c : cases) {
        // Names the row in failure output, since the expectations below share the same source
        // lines for the whole table.
        SCOPED_TRACE(c.what);
        // A fresh converter for each row keeps the function code and raw float bytes of one row
        // from reaching the next.
        MyConverter conv = Converter(c.type, c.name, c.reg, c.decimals);
        // A marker rather than an empty string, so that text left alone can be told from text set
        // to "". An ASCI answer of zeros must write "", while a result of 0 must not touch the
        // output.
        std::string out = "untouched";
        EXPECT_EQ(conv.BytesToText(c.answer, out, 3), c.result);
        EXPECT_EQ(conv.m_functionCode, 3);
        // The output stays untouched in two situations: result 0, and an empty answer to void,
        // which still returns 1. A refusal does write, because its reason travels in the same
        // string.
        bool wroteText = !(c.result == 0 || (c.type == "void" && c.answer.empty()));
        EXPECT_EQ(out, wroteText ? c.text : "untouched");
    }
}

// The 600 input bytes must exceed kMaxTextLength for this to prove anything. The text is cut to
// the limit and the result is still 1, so a caller gets no sign of the cut.
TEST(MyConverterDecode, OutputTextIsLimited) {
    MyConverter conv = Converter("string");
    std::string out;
    EXPECT_EQ(conv.BytesToText(Repeat('y', 600), out, 3), 1);
    EXPECT_EQ(out.size(), MyConverter::kMaxTextLength);
}

// BytesToText puts values and refusal texts into one string; DecodeValue must separate them, so
// that an error text never lands in m_value, from where the next write would take it.
TEST(MyConverterDecode, RefusalNeverBecomesTheValue) {
    struct Case {
        const char* what;
        std::string type;
        Bytes answer;
        std::uint8_t function;
        int result;
        std::string value;    // m_value afterwards (it was "Нет данных")
        std::string refusal;  // what DecodeValue handed back
    };
    // Result 1 alone does not mean that the value changed: the answer to function 16 and both void
    // rows succeed and still leave m_value as it was.
    const Case cases[] = {
        {"converted", "int", {0x00, 0x2A}, 3, 1, "42", ""},
        {"length refused", "int", {1, 2, 3}, 3, -1, "Нет данных", kLengthError3},
        {"bad name code", "name", {90, 2, 23, 20}, 3, -1, "Нет данных", "Недопустимый код символа в сетевом имени"},
        {"no item", "a:b", {0x05}, 3, 0, "Нет данных", ""},
        {"echo of a multi-register write", "int", {0x00, 0x2A}, 16, 1, "Нет данных", ""},
        {"void leaves the value", "void", {}, 3, 1, "Нет данных", ""},
        {"void read through a register leaves the value", "void", {0x00, 0x03}, 3, 1, "Нет данных", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyConverter conv = Converter(c.type);
        // Seeded with a recognisable text so that a row can tell a kept value from one overwritten
        // with an empty string.
        conv.m_value = "Нет данных";
        std::string refusal;
        EXPECT_EQ(conv.DecodeValue(c.answer, c.function, refusal), c.result);
        EXPECT_EQ(conv.m_value, c.value);
        EXPECT_EQ(refusal, c.refusal);
        // The function code is recorded in every row, including those that were refused or found
        // no item.
        EXPECT_EQ(conv.m_functionCode, c.function);
    }
}

// Follows one converter through a good answer, a refused one and a write. The value 7 from the
// first answer must be what EncodeValue sends.
TEST(MyConverterDecode, RefusedAnswerKeepsThePreviousValueForTheNextWrite) {
    MyConverter conv = Converter("int");
    std::string refusal;
    // ASSERT stops the test here on failure, because the later steps mean nothing unless 7 was
    // stored first.
    ASSERT_EQ(conv.DecodeValue(Bytes{0x00, 0x07}, 3, refusal), 1);
    ASSERT_EQ(conv.DecodeValue(Bytes{0x00, 0x09, 0x00}, 3, refusal), -1);
    Bytes out;
    std::string error;
    ASSERT_EQ(conv.EncodeValue(out, error), 1);
    // Answers to int come high byte first, but an int is written low byte first, so the 0x00, 0x07
    // that was read goes out as 0x07, 0x00.
    EXPECT_EQ(out, (Bytes{0x07, 0x00}));
}

TEST(MyConverterDecode, FloatKeepsTheRawBytesInHostOrder) {
    MyConverter conv = Converter("float");
    // No raw bytes exist before the first float is decoded, so a caller has to test m_rawFloat
    // before reading it.
    ASSERT_FALSE(conv.m_rawFloat);
    std::string out;
    conv.BytesToText(Bytes{0x41, 0x20, 0x00, 0x00}, out, 3);
    ASSERT_TRUE(conv.m_rawFloat);
    float ten = 10.0f;
    // Copied from a real float instead of written out, so that the expectation follows the byte
    // order of the machine running the test. On a little-endian host this is 00 00 20 41, the
    // reverse of the answer.
    std::array<std::uint8_t, 4> expected;
    std::memcpy(expected.data(), &ten, 4);
    EXPECT_EQ(*conv.m_rawFloat, expected);
}

// ---- encoding ----

TEST(MyConverterEncode, EveryTypeWordRegisterAndName) {
    // One encoding row. As in decoding, 1 is success and -1 a refusal; 0 means that the text
    // matches no enumeration item. Success may come with no bytes, as for void and "u.apl".
    struct Case {
        const char* what;
        std::string type;
        std::string name;
        std::uint16_t reg;
        // With 0, STORED_DOT chooses the decimals itself: "1.25" becomes 0x207D, two decimals and
        // 125. A fixed 3 makes "1.5" into 0x35DC, three decimals and 1500.
        int decimals;
        std::string value;
        int result;
        Bytes bytes;
        std::string error;  // expected error text, when one is given
    };
    // For register 5 the rate is sent instead of the position: 9600 is 0x2580 and goes out low
    // byte first as 80 25. An item after these seven rates sends 9600 as well.
    const std::string rates = "1200:2400:4800:9600:19200:38400:57600";
    // STORED_DOT starts with a sign bit and three bits for the decimals, and the mantissa fills
    // the rest: "-12.5" is 0x907D, sign and one decimal in the 9, then 0x07D = 125. Wider forms
    // hold 20 or 28 mantissa bits. A clock value is in seconds, so "12:34" is 754 or 0x02F2. An
    // int may be negative or run up to 65535, so -1 and 65535 give the same two bytes. In a name,
    // a second dot would raise the code by 2 and turn A (20) into B (22), hence the refusal.
    const Case cases[] = {
        {"STORED_DOT one decimal, negative", "STORED_DOT", "0x0010", 0x10, 0, "-12.5", 1, {0x90, 0x7D}, ""},
        {"STORED_DOT 3 bytes", "STORED_DOT", "0x0010", 0x10, 0, "500000", 1, {0x07, 0xA1, 0x20}, ""},
        {"STORED_DOT 4 bytes", "STORED_DOT", "0x0010", 0x10, 0, "1.5e6", 1, {0x00, 0x16, 0xE3, 0x60}, ""},
        {"STORED_DOT two decimals automatic", "stored_dot", "0x0010", 0x10, 0, "1.25", 1, {0x20, 0x7D}, ""},
        {"STORED_DOT three decimals automatic", "STORED_DOT", "0x0010", 0x10, 0, "0.001", 1, {0x30, 0x01}, ""},
        {"STORED_DOT fixed decimals", "STORED_DOT", "0x0010", 0x10, 3, "1.5", 1, {0x35, 0xDC}, ""},
        {"STORED_DOT largest 4-byte form", "STORED_DOT", "0x0010", 0x10, 0, "200000000", 1, {0x0B, 0xEB, 0xC2, 0x00},
         ""},
        {"STORED_DOT beyond 28 bits", "STORED_DOT", "0x0010", 0x10, 0, "300000000", -1, {},
         "Значение не помещается в формат параметра"},
        {"STORED_DOT no number", "STORED_DOT", "0x0010", 0x10, 0, "Нет данных", -1, {}, "Значение не является числом"},
        {"float", "float", "0x0010", 0x10, 0, "10", 1, {0x41, 0x20, 0x00, 0x00}, ""},
        {"float r.oe: three bytes", "float", "r.oe", 0x10, 0, "10", 1, {0x41, 0x20, 0x00}, ""},
        {"float R.OE is another name here", "float", "R.OE", 0x10, 0, "10", 1, {0x41, 0x20, 0x00, 0x00}, ""},
        {"float shown as invalid is not sent", "float", "0x0010", 0x10, 0, "недопустимое значение", -1, {},
         "Значение не является числом"},
        {"float beyond single precision", "float", "0x0010", 0x10, 0, "1e39", -1, {},
         "Значение не помещается в формат параметра"},
        {"int low byte first", "int", "0x0010", 0x10, 0, "258", 1, {0x02, 0x01}, ""},
        {"int Addr high byte first", "int", "ADDR", 0x10, 0, "258", 1, {0x01, 0x02}, ""},
        {"int CLB.K high byte first", "int", "CLB.K", 0x10, 0, "258", 1, {0x01, 0x02}, ""},
        {"int negative", "int", "0x0010", 0x10, 0, "-1", 1, {0xFF, 0xFF}, ""},
        {"int largest", "int", "0x0010", 0x10, 0, "65535", 1, {0xFF, 0xFF}, ""},
        {"int too large is not cut", "int", "0x0010", 0x10, 0, "65536", -1, {}, "Значение не помещается в формат параметра"},
        {"int too small is not cut", "int", "0x0010", 0x10, 0, "-32769", -1, {}, "Значение не помещается в формат параметра"},
        {"int empty reads 0", "int", "0x0010", 0x10, 0, "", 1, {0x00, 0x00}, ""},
        {"int with a tiny fraction", "int", "0x0010", 0x10, 0, "5.000001", 1, {0x05, 0x00}, ""},
        {"int: an old error text is not sent", "int", "0x0010", 0x10, 0, kLengthError3, -1, {},
         "Значение не является числом"},
        {"int16 high byte first", "int16", "0x0010", 0x10, 0, "258", 1, {0x01, 0x02}, ""},
        {"CLK_frm minutes and seconds", "CLK_frm", "0x0010", 0x10, 0, "12:34", 1, {0xF2, 0x02}, ""},
        {"CLK_frm one-digit seconds as validated", "CLK_frm", "0x0010", 0x10, 0, "12:3", 1, {0xD3, 0x02}, ""},
        {"CLK_frm two colons as validated", "CLK_frm", "0x0010", 0x10, 0, "1:2:3", 1, {0xE3, 0x01}, ""},
        {"CLK_frm trailing colon", "CLK_frm", "0x0010", 0x10, 0, "12:", 1, {0x0C, 0x00}, ""},
        {"CLK_frm Alr.t high byte first", "CLK_frm", "alr.t", 0x10, 0, "12:34", 1, {0x02, 0xF2}, ""},
        {"CLK_frm letter", "CLK_frm", "0x0010", 0x10, 0, "1a", -1, {}, kClockError},
        {"CLK_frm beyond 16 bits", "CLK_frm", "0x0010", 0x10, 0, "2000:00", -1, {}, kClockError},
        {"name", "name", "0x0010", 0x10, 0, "ab.1", 1, {78, 2, 23, 20}, ""},
        {"name of five letters keeps four", "name", "0x0010", 0x10, 0, "ABCDE", 1, {26, 24, 22, 20}, ""},
        {"name: fifth character still checked", "name", "0x0010", 0x10, 0, "ABCD!", -1, {},
         "Недопустимый символ в сетевом имени"},
        {"name signs", "name", "0x0010", 0x10, 0, "A-_", 1, {78, 74, 72, 20}, ""},
        {"name with !", "name", "0x0010", 0x10, 0, "a!", -1, {}, "Недопустимый символ в сетевом имени"},
        {"name empty", "name", "0x0010", 0x10, 0, "", -1, {}, "Сетевое имя пусто"},
        {"name too long", "name", "0x0010", 0x10, 0, "ABCDEFGHI", -1, {}, "Сетевое имя слишком длинное"},
        {"name leading dot", "name", "0x0010", 0x10, 0, ".A", -1, {}, "Недопустимый символ в сетевом имени"},
        {"name two dots do not make another letter", "name", "0x0010", 0x10, 0, "A..B", -1, {},
         "Недопустимый символ в сетевом имени"},
        {"name Cyrillic", "name", "0x0010", 0x10, 0, "АБ", -1, {}, "Недопустимый символ в сетевом имени"},
        {"void", "void", "0x0010", 0x10, 0, "x", 1, {}, ""},
        {"U.Apl sends no bytes", "int", "u.apl", 0x10, 0, "5", 1, {}, ""},
        {"UApl sends no bytes", "int", "UApl", 0x10, 0, "5", 1, {}, ""},
        {"dev is refused", "int", "DEV", 0x10, 0, "5", -1, {}, ""},
        {"ver is refused", "string", "ver", 0x10, 0, "5", -1, {}, ""},
        {"exit is refused", "void", "Exit", 0x10, 0, "5", -1, {}, ""},
        {"enumeration", "a:b:c", "0x0010", 0x10, 0, "B", 1, {0x01}, ""},
        {"enumeration no item", "a:b:c", "0x0010", 0x10, 0, "zz", 0, {}, ""},
        {"enumeration empty pieces", "a::b", "0x0010", 0x10, 0, "b", 1, {0x01}, ""},
        {"enumeration blank item", "x_y:z", "0x0010", 0x10, 0, "x y", 1, {0x00}, ""},
        {"enumeration item as the type text has it", "x_y:z", "0x0010", 0x10, 0, "x_y", 1, {0x00}, ""},
        {"register 7 counts from 1", "a:b", "0x0007", 7, 0, "b", 1, {0x02}, ""},
        {"register 5 sends the rate", rates, "0x0005", 5, 0, "9600", 1, {0x80, 0x25}, ""},
        {"register 5 item past the rates", rates + ":115200", "0x0005", 5, 0, "115200", 1, {0x80, 0x25}, ""},
        {"sint is a one-item enumeration", "sint", "0x0010", 0x10, 0, "SINT", 1, {0x00}, ""},
        {"string is a one-item enumeration", "string", "0x0010", 0x10, 0, "abc", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyConverter conv = Converter(c.type, c.name, c.reg, c.decimals);
        // The leftover byte proves that the output is replaced, not appended to, and that a
        // refusal or a result of 0 leaves it empty rather than holding stale data.
        Bytes out{0xEE};
        std::string error;
        EXPECT_EQ(conv.TextToBytes(c.value, out, error), c.result);
        EXPECT_EQ(out, c.bytes);
        // Rows without an expected text check the result code alone. The refused names "DEV",
        // "ver" and "Exit" are such rows, so their error text is not pinned here.
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
        }
    }
}

// Positions count from 0, so "i126" is the 127th and last item that can be found; "i127" is in the
// type text but counts as no match.
TEST(MyConverterEncode, EnumerationOfMoreThan127ItemsStopsThere) {
    std::string type;
    // The colon after the last item leaves an empty piece, which is skipped and adds no item.
    for (int i = 0; i < 130; ++i) type += Text::Format("i%d:", i);
    MyConverter conv = Converter(type);
    Bytes out;
    std::string error;
    EXPECT_EQ(conv.TextToBytes("i126", out, error), 1);
    EXPECT_EQ(out, Bytes{126});
    EXPECT_EQ(conv.TextToBytes("i127", out, error), 0);
}

// Encodes and decodes values at the edges of the mantissa widths: 4095 is the most that 12 bits
// hold (409.5 with one decimal is the same mantissa), and 1048575 the most for 20 bits.
TEST(MyConverterEncode, StoredDotReadsBack) {
    struct Case {
        double value;
        int decimals;
    };
    const Case cases[] = {{-12.5, 1}, {0.0, 0}, {409.5, 1}, {-4095.0, 0}, {104.857, 3}, {1048575.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The narrowest form, and the four-byte form of a two-register parameter: the same value.
        for (std::size_t width : {std::size_t{0}, std::size_t{4}}) {
            // Width 0 asks for the narrowest form that fits, while another width is binding: the
            // result has exactly that many bytes or is empty.
            Bytes bytes = MyConverter::EncodeStoredDot(c.value, c.decimals, width);
            if (width != 0) { EXPECT_EQ(bytes.size(), width); }
            auto back = MyConverter::DecodeStoredDotDigits(bytes, false);
            ASSERT_TRUE(back);
            // Compared with a tolerance because values such as 104.857 have no exact binary form
            // and pass through a scaled integer on the way.
            EXPECT_NEAR(*back, c.value, 1e-9);
        }
    }
    // A mantissa the asked width cannot hold gives no form at all.
    EXPECT_TRUE(MyConverter::EncodeStoredDot(4096.0, 0, 2).empty());
    // Together with the line above this marks the two-byte limit: 4095 fills all 12 mantissa bits,
    // and 4096 needs a thirteenth.
    EXPECT_EQ(MyConverter::EncodeStoredDot(4095.0, 0, 2), (Bytes{0x0F, 0xFF}));
    // The decimal-digit form: one digit per half-byte.
    EXPECT_EQ(MyConverter::DecodeStoredDotDigits(Bytes{0x92, 0x34}, true), -23.4);
    // The first half-byte keeps its sign and decimals role, so 0x9234 is minus, one decimal,
    // digits 234. Here the half-byte A is no decimal digit, and the whole value is refused.
    EXPECT_FALSE(MyConverter::DecodeStoredDotDigits(Bytes{0x12, 0x3A}, true));
    // One byte is shorter than the smallest form of two, so no value comes back.
    EXPECT_FALSE(MyConverter::DecodeStoredDotDigits(Bytes{0x12}, false));
}

// ---- enumeration items ----

TEST(MyConverterEnumeration, ItemsAsTheTypeTextHasThem) {
    // The doubled colon checks that empty pieces take no position: the second text has index 1 and
    // the third index 2.
    MyConverter conv = Converter("Отсутствует::Чет_ность:Нечетность");
    // Out-of-range positions differ by side: a negative one gives an empty text, one past the end
    // gives the "no data" text.
    EXPECT_EQ(conv.GetEnumItemText(-1), "");
    EXPECT_EQ(conv.GetEnumItemText(0), "Отсутствует");
    EXPECT_EQ(conv.GetEnumItemText(1), "Чет_ность");
    EXPECT_EQ(conv.GetEnumItemText(3), "Нет данных");
    int index = -1;
    EXPECT_TRUE(conv.GetEnumIndex("Нечетность", index));
    EXPECT_EQ(index, 2);
    // These lookups use the items as written, underscore included. TextToBytes is more lenient and
    // finds "x_y" by "x y" too, and BytesToText shows the underscore as a blank.
    EXPECT_FALSE(conv.GetEnumIndex("Чет ность", index));

    MyConverter single = Converter("Вкл");
    // A type text without a colon is no list for these two methods: the position comes back as
    // digits and no text is found. BytesToText and TextToBytes do treat such a type as a list of
    // one item.
    EXPECT_EQ(single.GetEnumItemText(4), "4");
    EXPECT_FALSE(single.GetEnumIndex("Вкл", index));

    MyConverter latin = Converter("off:on");
    // Latin letters match regardless of case, so "ON" finds "on".
    EXPECT_TRUE(latin.GetEnumIndex("ON", index));
    EXPECT_EQ(index, 1);
}

// ---- archive ----

TEST(MyConverterArchive, ConverterPartBytes) {
    MyConverter conv("0x0005");
    conv.m_value = "Да";
    ArchiveWriter w;
    conv.SerializeValue(w);
    // Written twice through the same writer because the second record has a different, shorter
    // header.
    conv.SerializeValue(w);
    // The first record opens with FF FF, schema 3 and the class name preceded by its two-byte
    // length, 11. The second replaces all of that with 01 80, a reference to the class already
    // written. Name and value follow with one-byte lengths, and the value is stored in code page
    // 1251, where "Да" is C4 E0.
    EXPECT_EQ(w.Bytes(), Raw({0xFF, 0xFF, 0x03, 0x00, 0x0B, 0x00, 'M', 'y', 'C', 'o', 'n', 'v', 'e', 'r', 't', 'e', 'r',
                              0x06, '0', 'x', '0', '0', '0', '5', 0x02, 0xC4, 0xE0,
                              0x01, 0x80, 0x06, '0', 'x', '0', '0', '0', '5', 0x02, 0xC4, 0xE0}));
}

TEST(MyConverterArchive, LoadingTakesTheValueUnlessKept) {
    // A complete schema 3 record with the name "0x0001" and the value "7", both unlike what the
    // converters below start with, so it shows which of the two was taken.
    std::string record = Raw({0xFF, 0xFF, 0x03, 0x00, 0x0B, 0x00, 'M', 'y', 'C', 'o', 'n', 'v', 'e', 'r', 't', 'e',
                              'r', 0x06, '0', 'x', '0', '0', '0', '1', 0x01, '7'});
    struct Case {
        const char* what;
        std::string name;
        // Keeps the current value while still reading the stored one from the archive.
        bool keep;
        std::string nameAfter;
        std::string valueAfter;
    };
    const Case cases[] = {
        {"value taken, name stays the description's", "0x0005", false, "0x0005", "7"},
        {"value kept", "0x0005", true, "0x0005", "old"},
        {"a nameless converter takes the stored name", "", false, "0x0001", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyConverter conv(c.name);
        conv.m_value = "old";
        ArchiveReader r(record);
        conv.SerializeValue(r, c.keep);
        // The record must be consumed to its end even when the value is kept; otherwise whatever
        // follows in the archive would be read from the wrong place.
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(conv.m_name, c.nameAfter);
        EXPECT_EQ(conv.m_value, c.valueAfter);
    }
}

TEST(MyConverterArchive, AnotherSchemaReadsNothingMore) {
    // The same layout with schema 2 in the third and fourth bytes, followed by a short name and
    // value that must stay unread.
    std::string record = Raw({0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00, 'M', 'y', 'C', 'o', 'n', 'v', 'e', 'r', 't', 'e',
                              'r', 0x01, 'x', 0x01, '7'});
    MyConverter conv("0x0005");
    conv.m_value = "old";
    ArchiveReader r(record);
    conv.SerializeValue(r, false);
    // Position 17 is right after the class header: 2 bytes of marker, 2 of schema, 2 of length and
    // 11 of class name.
    EXPECT_EQ(r.Position(), 17u);
    EXPECT_EQ(conv.m_value, "old");
}
