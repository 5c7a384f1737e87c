// The maker's ASCII protocol as bytes: the letters, the CRC, request lines as golden bytes, and the check
// that an answer passes before anything is read from it.
#include "link/KesmarProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string S(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each byte becomes two letters, so the buffer is sized to twice the input before encode_buffer
// writes into it. EXPECT is used because ASSERT needs a function returning void.
std::string Letters(const Bytes& bytes) {
    Bytes letters(2 * bytes.size());
    EXPECT_EQ(encode_buffer(bytes.data(), bytes.size(), letters.data()), 1);
    return S(letters);
}

// The output starts at 0xDEAD, so a hash_buffer that returned 1 without storing a result would
// show up as a wrong CRC.
std::uint16_t Crc(const Bytes& bytes, std::uint16_t initial = 0) {
    std::uint16_t crc = 0xDEAD;
    EXPECT_EQ(hash_buffer(bytes.data(), bytes.size(), crc, initial), 1);
    return crc;
}

}  // namespace

// Each half byte becomes one letter, G for 0 up to V for 15, high half first: 0x5A gives L (5) and
// Q (10). 0x0F and 0xF0 would reveal swapped halves, which 0x00 and 0xFF cannot.
TEST(KesmarLetters, BytesAsGoldenLetters) {
    const struct {
        std::uint8_t byte;
        const char* letters;
    } cases[] = {{0x00, "GG"}, {0x5A, "LQ"}, {0xFF, "VV"}, {0x0F, "GV"}, {0xF0, "VG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(Letters({c.byte}), c.letters);
        std::uint8_t back = 0x77;
        EXPECT_EQ(decode_buffer(B(c.letters).data(), 2, &back), 1);
        EXPECT_EQ(back, c.byte);
    }
}

TEST(KesmarLetters, EveryByteComesBackAndNothingElseDecodes) {
    Bytes all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    const Bytes letters = B(Letters(all));
    Bytes back(all.size());
    EXPECT_EQ(decode_buffer(letters.data(), letters.size(), back.data()), 1);
    EXPECT_EQ(back, all);

    // Neighbours of the range, the lower-case letters and digits are no letters of the coding.
    for (const char* bad : {"FG", "GF", "WG", "GW", "gg", "vv", "00", "G\r"}) {
        SCOPED_TRACE(bad);
        std::uint8_t byte = 0;
        // F and W lie just outside the range G to V. Both are tried in either place of the pair,
        // so a decoder that checked only one half of a byte would accept some of them.
        EXPECT_EQ(decode_buffer(B(bad).data(), 2, &byte), 0);
    }
    std::uint8_t out[2] = {};
    EXPECT_EQ(decode_buffer(B("GGG").data(), 3, out), 0);
}

TEST(KesmarCrc, KnownVectors) {
    EXPECT_EQ(Crc(B("123456789")), 0xB581);
    EXPECT_EQ(Crc({}), 0x0000);
    EXPECT_EQ(Crc({0x5A}), 0xE93D);
    // The initial value carries a CRC over a second part: two parts give the CRC of the whole.
    EXPECT_EQ(Crc(B("6789"), Crc(B("12345"))), 0xB581);
    EXPECT_EQ(Crc({}, 0x1234), 0x1234);
    // One bit at a time: a top bit that differs from the CRC's top bit brings the polynomial in.
    EXPECT_EQ(hash_bits(0x80, 1, 0x0000), 0x8F57);
    // When the data's top bit equals the CRC's, the two cancel: 0x8000 shifts out to 0x0000 and no
    // polynomial is added. In the next line the count of 1 admits only the clear top bit of 0x7F;
    // the seven set bits below it must not take part.
    EXPECT_EQ(hash_bits(0x80, 1, 0x8000), 0x0000);
    EXPECT_EQ(hash_bits(0x7F, 1, 0x0000), 0x0000);
    std::uint16_t crc = 0;
    // Null with a length of 1 is an error. An empty vector's data() may be null as well, but its
    // length is 0, and the empty inputs above must succeed.
    EXPECT_EQ(hash_buffer(nullptr, 1, crc, 0), 0);
}

// The second byte holds the data length in its low four bits and the request flag at 0x10, so two
// data bytes give 0x12 with the flag and 0x02 without it. An 11-bit address puts its low three
// bits on top of that byte: 1001 is 125 * 8 + 1, which gives 0x7D, then 0x20 | 0x10 = 0x30, the
// letters NT JG.
TEST(KesmarFrame, RequestsAsGoldenLines) {
    const Bytes two{0x5A, 0xFF};
    const struct Case {
        const char* what;
        KesmarProtocol::Request request;
        const char* line;
    } cases[] = {
        // 10 12 01 01 5A FF + CRC ED B8: '#', 16 letters, CR.
        {"two data bytes with the request flag", {16, 8, true, 0x0101, two}, "#HGHIGHGHLQVVUTRO\r"},
        {"without the request flag", {16, 8, false, 0x0101, two}, "#HGGIGHGHLQVVTTMN\r"},
        // 1000 = 0x3E8: 0x7D in the first byte, low bits 000 over the flags.
        {"11-bit address 1000", {1000, 11, true, 0x0101, {}}, "#NTHGGHGHPRTU\r"},
        {"11-bit address 1001", {1001, 11, true, 0x0101, {}}, "#NTJGGHGHVVLK\r"},
        {"8-bit address 255", {255, 8, true, 0x0101, {}}, "#VVHGGHGHKNQG\r"},
        // An address length other than 11 is the 8-bit layout.
        {"address length 7 is the 8-bit layout", {255, 7, true, 0x0101, {}}, "#VVHGGHGHKNQG\r"},
        {"the command without an answer", {16, 8, false, 0x8403, {}}, "#HGGGOKGJOMKQ\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes line;
        ASSERT_EQ(KesmarProtocol::BuildRequest(c.request, line), KesmarProtocol::BuildResult::Ok);
        EXPECT_EQ(S(line), c.line);
        // Two bytes of address and flags, two of command id and two of CRC make 12 letters; start
        // and end bring that to 14. Two data bytes add four letters, 18 characters in all.
        EXPECT_EQ(line.size(), 2 * c.request.data.size() + 14);
    }
}

TEST(KesmarFrame, RefusesRequestsItCannotCarry) {
    using KesmarProtocol::BuildResult;
    const Bytes fifteen(15, 0x11), sixteen(16, 0x11);
    const struct Case {
        const char* what;
        KesmarProtocol::Request request;
        BuildResult result;
    } cases[] = {
        {"15 data bytes fill the length field", {16, 8, true, 1, fifteen}, BuildResult::Ok},
        {"16 data bytes do not fit it", {16, 8, true, 1, sixteen}, BuildResult::DataTooLong},
        {"0 is an address", {0, 8, true, 1, {}}, BuildResult::Ok},
        {"256 needs more than 8 bits", {256, 8, true, 1, {}}, BuildResult::AddressOutOfRange},
        {"2047 fits 11 bits", {2047, 11, true, 1, {}}, BuildResult::Ok},
        {"2048 does not", {2048, 11, true, 1, {}}, BuildResult::AddressOutOfRange},
        {"below 0", {-2, 8, true, 1, {}}, BuildResult::AddressOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line starts with old contents, so the check below shows that a refusal empties it
        // and leaves no stale bytes to be sent.
        Bytes line{1, 2, 3};
        EXPECT_EQ(KesmarProtocol::BuildRequest(c.request, line), c.result);
        if (c.result != BuildResult::Ok) { EXPECT_TRUE(line.empty()); }
    }
}

// Requests can be fed to CheckAnswer because both directions share one frame layout. Even data
// lengths carry the request flag and odd ones do not; both must pass, so the check does not depend
// on the flag.
TEST(KesmarFrame, WhatIsBuiltChecksBackAsSent) {
    for (int bits : {8, 11}) {
        for (std::size_t length = 0; length <= KesmarProtocol::kMaxDataLength; ++length) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(length) + " bytes");
            Bytes data;
            // Steps of 17 give each place its own value, from 0xF1 down to 0x03 for the fifteenth
            // byte, so a lost or swapped byte shows in the comparison.
            for (std::size_t i = 0; i < length; ++i) data.push_back(static_cast<std::uint8_t>(0xF1 - 17 * i));
            Bytes line;
            const KesmarProtocol::Request request{bits == 11 ? 1234 : 201, bits, length % 2 == 0, 0xA55A, data};
            ASSERT_EQ(KesmarProtocol::BuildRequest(request, line), KesmarProtocol::BuildResult::Ok);
            KesmarProtocol::Answer answer;
            ASSERT_EQ(KesmarProtocol::CheckAnswer(line, answer), KesmarProtocol::AnswerCheck::Ok);
            EXPECT_EQ(answer.commandId, 0xA55A);
            EXPECT_EQ(answer.data, data);
        }
    }
}

// The start must be the first character and the end the last: CheckAnswer neither searches for '#'
// behind noise nor cuts off what follows the carriage return. The decoded length must be six bytes
// plus the count in the header, so a claim of three data bytes needs 18 letters where only 16
// came.
TEST(KesmarAnswer, EveryCharacterIsCheckedBeforeAnythingIsRead) {
    using KesmarProtocol::AnswerCheck;
    const std::string good = "#HGGIGHGHLQVVTTMN\r";  // 10 02 01 01 5A FF DD 67
    const struct Case {
        const char* what;
        std::string received;
        AnswerCheck check;
    } cases[] = {
        {"two data bytes", good, AnswerCheck::Ok},
        {"no data", "#HGGGGHGHPPJG\r", AnswerCheck::Ok},
        {"nothing", "", AnswerCheck::NoStart},
        {"without its start", good.substr(1), AnswerCheck::NoStart},
        {"noise before the start", "G" + good, AnswerCheck::NoStart},
        {"the start alone", "#", AnswerCheck::NoEnd},
        {"without its end", good.substr(0, good.size() - 1), AnswerCheck::NoEnd},
        {"a character after the end", good + "G", AnswerCheck::NoEnd},
        {"start and end only", "#\r", AnswerCheck::WrongLength},
        {"a letter missing", "#HGGIGHGHLQVVTTM\r", AnswerCheck::OddLetters},
        {"a letter below the range", "#HGGIGHGHLQVFTTMN\r", AnswerCheck::BadLetter},
        {"a letter above the range", "#HGGIGHGHLQVWTTMN\r", AnswerCheck::BadLetter},
        {"a lower-case letter", "#HGGIGHGHLQvVTTMN\r", AnswerCheck::BadLetter},
        {"a carriage return among the letters", "#HGGIGHGHLQ\rVTTMN\r", AnswerCheck::BadLetter},
        {"shorter than a header and a CRC", "#HGGGGHGH\r", AnswerCheck::WrongLength},
        // Valid CRCs over what came: only the length field can tell that bytes are missing or extra.
        {"the header claims three data bytes, two came", "#HGGJGHGHLQVVGHJK\r", AnswerCheck::WrongLength},
        {"the header claims one data byte, two came", "#HGGHGHGHLQVVJMSL\r", AnswerCheck::WrongLength},
        {"the header claims fifteen, none came", "#HGGVGHGHJLMK\r", AnswerCheck::WrongLength},
        {"a broken CRC", "#HGGIGHGHLQVVTTMO\r", AnswerCheck::BadCrc},
        {"a changed data byte", "#HGGIGHGHLQVUTTMN\r", AnswerCheck::BadCrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KesmarProtocol::Answer answer;
        // These marker values differ from what the cases carry, so a refused answer that was
        // stored in part before the failure was found would be noticed.
        answer.commandId = 0x7777;
        answer.data = {0xEE};
        EXPECT_EQ(KesmarProtocol::CheckAnswer(B(c.received), answer), c.check);
        if (c.check == AnswerCheck::Ok) continue;
        // Nothing of a refused answer reaches the caller.
        EXPECT_EQ(answer.commandId, 0x7777);
        EXPECT_EQ(answer.data, Bytes{0xEE});
        // Of the refusals listed, only BadCrc has the form of a whole frame: start, end, letters
        // and length all fit, and just the CRC differs.
        EXPECT_EQ(KesmarProtocol::IsFrameForm(c.check), c.check == AnswerCheck::BadCrc);
    }
    KesmarProtocol::Answer answer;
    ASSERT_EQ(KesmarProtocol::CheckAnswer(B(good), answer), AnswerCheck::Ok);
    EXPECT_EQ(answer.commandId, 0x0101);
    EXPECT_EQ(answer.data, (Bytes{0x5A, 0xFF}));
}

TEST(KesmarAnswer, EndsAtItsCarriageReturn) {
    // Eight letters make four whole bytes, yet the answer has not ended: the carriage return
    // decides, not an even number of letters.
    EXPECT_FALSE(KesmarProtocol::AnswerEnded(B("#HGGIGHGH")));
    EXPECT_TRUE(KesmarProtocol::AnswerEnded(B("#HGGIGHGHLQVVTTMN\r")));
    // A frame that lost its start ends all the same, so that it is refused at once.
    EXPECT_TRUE(KesmarProtocol::AnswerEnded(B("HGGIGHGHLQVVTTMN\r")));
    EXPECT_TRUE(KesmarProtocol::AnswerEnded(B("\r")));
}
