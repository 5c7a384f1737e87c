/*
 * Checks frame building and answer checking for Modbus RTU, then the codec that wraps and unwraps
 * frames in several protocol modes. Most tests are tables of literal bytes, so an error made the
 * same way in building and checking still shows. ModbusRtuFrame keeps the request it built and
 * judges answers against it, while FrameCodec rewrites a buffer in place and knows no request.
 */
#include "PtyPair.h"
#include "link/FrameCodec.h"
#include "link/ModbusRtuFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty span gives an empty string, which the tables below use for "no data".
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string s;
    for (std::uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        s += FrameCodec::ByteToHex(b);
    }
    return s;
}

// Modbus sends the low CRC byte first, and Crc16 returns the bytes already swapped: the usual CRC
// of "123456789" is 0x4B37, here 0x374B. No bytes at all leave the start value 0xFFFF.
TEST(ModbusCrc, KnownVectors) {
    struct Case {
        Bytes bytes;
        std::uint16_t exchanged;  // high byte = the CRC byte sent first
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x01, 0x00, 0x03}, 0x540B},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x7687},
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x374B},
        {{}, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(ModbusRtuFrame::Crc16(c.bytes), c.exchanged);
    }
}

// The data is everything between function and CRC, so for function 16 the caller supplies the byte
// count too (04 for two registers). Address 0, the broadcast address, is accepted.
TEST(ModbusRtuFrame, BuildsRequestsAsGoldenBytes) {
    struct Case {
        int address, function;
        Bytes data;
        const char* wire;
    } cases[] = {
        {1, 3, {0x00, 0x01, 0x00, 0x03}, "01 03 00 01 00 03 54 0B"},
        {16, 3, {0x00, 0x05, 0x00, 0x01}, "10 03 00 05 00 01 97 4A"},
        {16, 6, {0x00, 0x05, 0x00, 0x07}, "10 06 00 05 00 07 DB 48"},
        {16, 16, {0x00, 0x20, 0x00, 0x02, 0x04, 0x41, 0x20, 0x00, 0x00}, "10 10 00 20 00 02 04 41 20 00 00 B4 7D"},
        {0, 6, {0x00, 0x05, 0x00, 0x01}, "00 06 00 05 00 01 59 DA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        ModbusRtuFrame frame;
        ASSERT_EQ(frame.BuildRequest(c.address, c.function, c.data), 0);
        EXPECT_EQ(Hex(frame.Request()), c.wire);
    }
}

// Addresses end at 247, so 248 and -1 fail on the address and the other cases on the function.
// Function 5 is refused although Modbus defines it. A refusal must leave no bytes to send.
TEST(ModbusRtuFrame, RefusesRequestsItCannotBuild) {
    struct Case {
        int address, function;
    } cases[] = {{248, 3}, {16, 0}, {16, 74}, {16, 5}, {-1, 3}};
    const Bytes data{0x00, 0x05, 0x00, 0x01};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << "/" << c.function);
        ModbusRtuFrame frame;
        EXPECT_EQ(frame.BuildRequest(c.address, c.function, data), ModbusRtuFrame::kInvalidRequest);
        EXPECT_TRUE(frame.Request().empty());
    }
}

// A result of 0 is success and an exception answer returns its code: 83 is function 3 with the top
// bit set, and the 02 after it becomes result 2. The data handed back depends on the function: the
// registers without their byte count for a read, only the value for function 6, register and count
// for function 16.
TEST(ModbusRtuFrame, ChecksAnswers) {
    struct Case {
        const char* what;
        int address, function;
        Bytes answer;
        int result;
        const char* data;
    } cases[] = {
        {"read answer", 16, 3, {0x10, 0x03, 0x02, 0x25, 0x80, 0x5F, 0x77}, 0, "25 80"},
        {"write echo, function 6", 16, 6, {0x10, 0x06, 0x00, 0x05, 0x00, 0x07, 0xDB, 0x48}, 0, "00 07"},
        {"write echo, function 16", 16, 16, {0x10, 0x10, 0x00, 0x20, 0x00, 0x02, 0x43, 0x43}, 0, "00 20 00 02"},
        {"exception 2", 1, 3, {0x01, 0x83, 0x02, 0xC0, 0xF1}, 2, ""},
        {"other address", 16, 3, {0x11, 0x03, 0x02, 0x00, 0x01, 0xB8, 0x47}, ModbusRtuFrame::kOtherAddress, ""},
        {"other function", 16, 4, {0x10, 0x03, 0x02, 0x25, 0x80, 0x5F, 0x77}, ModbusRtuFrame::kMismatch, ""},
        {"bad CRC", 16, 3, {0x10, 0x03, 0x02, 0x25, 0x80, 0x5F, 0x78}, ModbusRtuFrame::kMismatch, ""},
        {"short of its byte count", 16, 3, {0x10, 0x03, 0x04, 0x25, 0x80, 0x5F, 0x77}, ModbusRtuFrame::kIncomplete, ""},
        {"nothing received", 16, 3, {}, ModbusRtuFrame::kIncomplete, ""},
        // Two bytes FF FF are the CRC of nothing; they are no answer.
        {"bare CRC of nothing", 16, 3, {0xFF, 0xFF}, ModbusRtuFrame::kIncomplete, ""},
        // A valid frame that answers some other request (a late answer to an earlier one) is no answer
        // to this one: one register was asked for, the echo must name the request's register and count.
        {"read answer of two registers", 16, 3, WithCrc({0x10, 0x03, 0x04, 0x41, 0x20, 0x00, 0x00}),
         ModbusRtuFrame::kMismatch, ""},
        {"read answer of no register", 16, 3, WithCrc({0x10, 0x03, 0x00}), ModbusRtuFrame::kMismatch, ""},
        {"echo of another register, function 6", 16, 6, WithCrc({0x10, 0x06, 0x00, 0x04, 0x00, 0x07}),
         ModbusRtuFrame::kMismatch, ""},
        {"echo of another value, function 6", 16, 6, WithCrc({0x10, 0x06, 0x00, 0x05, 0x00, 0x08}),
         ModbusRtuFrame::kMismatch, ""},
        {"echo of another register, function 16", 16, 16, WithCrc({0x10, 0x10, 0x00, 0x22, 0x00, 0x02}),
         ModbusRtuFrame::kMismatch, ""},
        {"echo of another count, function 16", 16, 16, WithCrc({0x10, 0x10, 0x00, 0x20, 0x00, 0x01}),
         ModbusRtuFrame::kMismatch, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusRtuFrame frame;
        // The requests fit the good answers above: one register read from 5, 7 written to 5, or
        // two registers written from 0x20. Changing one here turns its matching answers into
        // mismatches.
        const Bytes request = c.function == 16 ? Bytes{0x00, 0x20, 0x00, 0x02, 0x04, 0, 0, 0, 0}
                              : c.function == 6 ? Bytes{0x00, 0x05, 0x00, 0x07}  // 7 written to register 5
                                                : Bytes{0x00, 0x05, 0x00, 0x01};
        ASSERT_EQ(frame.BuildRequest(c.address, c.function, request), 0);
        std::span<const std::uint8_t> data;
        EXPECT_EQ(frame.CheckAnswer(c.answer, data), c.result);
        EXPECT_EQ(Hex(data), c.data);
    }
}

// The frame collects the pieces itself. A byte count of 2 makes the answer 3 + 2 + 2 = 7 bytes
// long, so the first six calls must report it incomplete and not mismatched.
TEST(ModbusRtuFrame, AnswerInPiecesCompletesAtItsLastByte) {
    ModbusRtuFrame frame;
    ASSERT_EQ(frame.BuildRequest(16, 3, Bytes{0x00, 0x05, 0x00, 0x01}), 0);
    const Bytes answer{0x10, 0x03, 0x02, 0x25, 0x80, 0x5F, 0x77};
    for (std::size_t i = 0; i + 1 < answer.size(); ++i)
        EXPECT_EQ(frame.AppendAnswer({&answer[i], 1}), ModbusRtuFrame::kIncomplete) << i;
    EXPECT_EQ(frame.AppendAnswer({&answer.back(), 1}), ModbusRtuFrame::kOk);
}

// AnswerState sees only the received bytes, so it judges length and CRC, not whether the answer
// fits a request. An exception takes five bytes: address, function, code and two of CRC. For a
// read the length is 3 + byte count + 2, hence 15 for a count of 10.
TEST(ModbusRtuFrame, EndOfAnswerRule) {
    struct Case {
        const char* what;
        Bytes received;
        int state;
    } cases[] = {
        {"exception answer complete at five bytes", {0x01, 0x83, 0x02, 0xC0, 0xF1}, ModbusRtuFrame::kOk},
        {"four bytes are never complete", {0x01, 0x83, 0xC0, 0xF1}, ModbusRtuFrame::kIncomplete},
        // Byte count 10: nothing is examined before 15 bytes, even where a CRC would match earlier.
        {"function 3 waits for its byte count", {0x10, 0x03, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}, ModbusRtuFrame::kIncomplete},
        {"function 4 as well", {0x10, 0x04, 0x0A, 0x00, 0x00, 0x00, 0x00}, ModbusRtuFrame::kIncomplete},
        {"complete length, wrong CRC", {0x10, 0x06, 0x00, 0x05, 0x00, 0x07, 0xDB, 0x49}, ModbusRtuFrame::kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ModbusRtuFrame::AnswerState(c.received), c.state);
    }
}

// Encode adds the framing and checksum in place and Decode must strip both again. The RTU text is
// given its length of 8 because its zero bytes would otherwise end the string. In the percent mode
// the characters %1FRD add up to 0x132, of which the low byte is sent as 32.
TEST(FrameCodec, EncodesAndDecodesEachMode) {
    struct Case {
        std::uint8_t mode;
        Bytes frame;
        std::string wire;
    } cases[] = {
        {ProtocolMode::ModbusRtu, {0x01, 0x03, 0x00, 0x01, 0x00, 0x03}, std::string("\x01\x03\x00\x01\x00\x03\x54\x0B", 8)},
        // LRC of 01 03 00 01 00 03 is -(8) = F8.
        {ProtocolMode::ModbusAscii, {0x01, 0x03, 0x00, 0x01, 0x00, 0x03}, ":010300010003F8\r\n"},
        // '%', the address as hex, the text unchanged, the character sum of all that, CR.
        {ProtocolMode::PercentAscii, {0x1F, 'R', 'D'}, "%1FRD32\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Bytes buffer = c.frame;
        ASSERT_EQ(FrameCodec::Encode(c.mode, buffer), FrameCodec::kOk);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.wire);
        if (c.mode == ProtocolMode::PercentAscii) continue;  // its answers look otherwise (below)
        ASSERT_EQ(FrameCodec::Decode(c.mode, buffer), FrameCodec::kOk);
        EXPECT_EQ(buffer, c.frame);
    }
    // An answer starts with '!' instead of '%', which lowers the sum by 4, from 32 to 2E.
    const std::string answer = "!1FRD2E\r";
    Bytes buffer(answer.begin(), answer.end());
    ASSERT_EQ(FrameCodec::Decode(ProtocolMode::PercentAscii, buffer), FrameCodec::kOk);
    EXPECT_EQ(buffer, (Bytes{0x1F, 'R', 'D'}));
}

// Frames too short to hold a checksum, such as ":F", count as checksum mismatches and have no code
// of their own. "%1FRD32" has a correct sum but a request's mark, so the mark decides the result.
TEST(FrameCodec, RefusesDamagedFrames) {
    struct Case {
        std::uint8_t mode;
        std::string wire;
        int result;
    } cases[] = {
        {ProtocolMode::ModbusRtu, std::string("\x01\x03\x00\x01\x00\x03\x54\x0C", 8), FrameCodec::kChecksumMismatch},
        {ProtocolMode::ModbusAscii, ":010300010003F7\r\n", FrameCodec::kChecksumMismatch},
        {ProtocolMode::ModbusAscii, ":F\r\n", FrameCodec::kChecksumMismatch},
        {ProtocolMode::PercentAscii, "!1FRD07\r", FrameCodec::kChecksumMismatch},
        {ProtocolMode::PercentAscii, "%1FRD32\r", FrameCodec::kNoAnswerMark},
        {ProtocolMode::PercentAscii, "!\r", FrameCodec::kChecksumMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        Bytes buffer(c.wire.begin(), c.wire.end());
        EXPECT_EQ(FrameCodec::Decode(c.mode, buffer), c.result);
    }
    // A mode without framing here is reported and must leave the buffer as it was.
    Bytes untouched{1, 2, 3};
    EXPECT_EQ(FrameCodec::Encode(ProtocolMode::Kesmar, untouched), FrameCodec::kNoFraming);
    EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

TEST(FrameCodec, HexDigits) {
    EXPECT_EQ(FrameCodec::ByteToHex(0x0A), "0A");
    EXPECT_EQ(FrameCodec::HexToByte('f', 'F'), 0xFF);
    // Reading stops at the first character that is no hex digit: '7' then 'G' gives 7, not 0x70,
    // and a leading 'G' gives 0 whatever follows. No error is reported.
    EXPECT_EQ(FrameCodec::HexToByte('7', 'G'), 0x07);
    EXPECT_EQ(FrameCodec::HexToByte('G', '7'), 0x00);
}

}  // namespace
