/*
 * Turns a request into the characters sent on the line and an answer's characters back into a
 * command id and data. BuildRequest packs the header, appends the CRC of the binary bytes and only
 * then codes everything as letters. CheckAnswer goes the opposite way, testing the outer form
 * first and the CRC last. The functions keep no state between calls, and their results tell the
 * caller which step failed.
 */
#include "KesmarProtocol.h"

#include <algorithm>

namespace KesmarProtocol {

namespace {

constexpr int kMaxShortAddress = 0xFF;
constexpr int kMaxLongAddress = 0x7FF;

// Clears `valid` for a bad letter but does not set it otherwise, so one flag can gather the
// outcome of several calls.
std::uint8_t Nibble(std::uint8_t letter, bool& valid) {
    if (letter < kFirstLetter || letter > kLastLetter) {
        valid = false;
        return 0;
    }
    return static_cast<std::uint8_t>(letter - kFirstLetter);
}

}  // namespace

BuildResult BuildRequest(const Request& request, std::vector<std::uint8_t>& line) {
    line.clear();
    // The length must fit in four bits; a longer one would run into the request flag and the
    // address bits of the second byte.
    if (request.data.size() > kMaxDataLength) return BuildResult::DataTooLong;
    const bool longAddress = request.addressBits == kLongAddressBits;
    if (request.address < 0 || request.address > (longAddress ? kMaxLongAddress : kMaxShortAddress))
        return BuildResult::AddressOutOfRange;

    std::vector<std::uint8_t> frame;
    frame.reserve(kFixedBytes + request.data.size());
    const int address = request.address;
    // An 11-bit address is split: the upper eight bits fill the first byte, the lower three the
    // top of the second. Address 291 gives 36 (291 >> 3) and 3 << 5 = 0x60. An 8-bit address fills
    // the first byte alone.
    frame.push_back(static_cast<std::uint8_t>(longAddress ? address >> 3 : address));
    const int addressLow = longAddress ? (address & 0x07) << 5 : 0;
    frame.push_back(static_cast<std::uint8_t>(addressLow | (request.requestFlag ? 0x10 : 0) |
                                              static_cast<int>(request.data.size())));
    frame.push_back(static_cast<std::uint8_t>(request.commandId >> 8));
    frame.push_back(static_cast<std::uint8_t>(request.commandId));
    frame.insert(frame.end(), request.data.begin(), request.data.end());
    std::uint16_t crc = 0;
    // Computed over the header and data before the CRC bytes are appended.
    if (hash_buffer(frame.data(), frame.size(), crc, 0) != 1) return BuildResult::HashFailed;
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc));

    std::vector<std::uint8_t> letters(2 * frame.size());
    if (encode_buffer(frame.data(), frame.size(), letters.data()) != 1) return BuildResult::EncodeFailed;
    line.reserve(letters.size() + 2);
    line.push_back(kFrameStart);
    line.insert(line.end(), letters.begin(), letters.end());
    line.push_back(kFrameEnd);
    return BuildResult::Ok;
}

// BadCrc and HashFailed come after the form checks in CheckAnswer, so a frame with either result
// has the right marks, letters and length.
bool IsFrameForm(AnswerCheck check) {
    return check == AnswerCheck::Ok || check == AnswerCheck::BadCrc || check == AnswerCheck::HashFailed;
}

AnswerCheck CheckAnswer(std::span<const std::uint8_t> received, Answer& answer) {
    if (received.empty() || received.front() != kFrameStart) return AnswerCheck::NoStart;
    // With at least two characters, the subspan below can leave out both marks without its length
    // going below zero.
    if (received.size() < 2 || received.back() != kFrameEnd) return AnswerCheck::NoEnd;
    const std::span<const std::uint8_t> letters = received.subspan(1, received.size() - 2);
    if (letters.size() % 2 != 0) return AnswerCheck::OddLetters;

    std::vector<std::uint8_t> bytes(letters.size() / 2);
    if (decode_buffer(letters.data(), letters.size(), bytes.data()) != 1) return AnswerCheck::BadLetter;
    // The header's length decides where the data and the CRC are, so it must agree with what came.
    if (bytes.size() < kFixedBytes) return AnswerCheck::WrongLength;
    const std::size_t length = bytes[1] & 0x0F;
    // A header length of 3 requires 9 bytes, which is 18 letters or 20 characters with the marks.
    if (bytes.size() != kFixedBytes + length) return AnswerCheck::WrongLength;

    const std::size_t body = bytes.size() - 2;
    std::uint16_t crc = 0;
    if (hash_buffer(bytes.data(), body, crc, 0) != 1) return AnswerCheck::HashFailed;
    if (crc != ((bytes[body] << 8) | bytes[body + 1])) return AnswerCheck::BadCrc;

    // Filled after the last check, so the caller's answer keeps its former contents on failure.
    answer.commandId = static_cast<std::uint16_t>((bytes[2] << 8) | bytes[3]);
    answer.data.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    return AnswerCheck::Ok;
}

bool AnswerEnded(std::span<const std::uint8_t> received) {
    return std::find(received.begin(), received.end(), kFrameEnd) != received.end();
}

}  // namespace KesmarProtocol

using KesmarProtocol::kFirstLetter;

// The caller provides room for 2 × count letters. For example, 0x3A becomes 'J' ('G' + 3) and 'Q'
// ('G' + 10).
int encode_buffer(const std::uint8_t* bytes, std::size_t count, std::uint8_t* letters) {
    for (std::size_t i = 0; i < count; ++i) {
        letters[2 * i] = static_cast<std::uint8_t>(kFirstLetter + (bytes[i] >> 4));
        letters[2 * i + 1] = static_cast<std::uint8_t>(kFirstLetter + (bytes[i] & 0x0F));
    }
    return 1;
}

int decode_buffer(const std::uint8_t* letters, std::size_t count, std::uint8_t* bytes) {
    if (count % 2 != 0) return 0;
    bool valid = true;
    // Stops after the first pair with a bad letter; the bytes written so far, that pair's
    // included, must then not be used.
    for (std::size_t i = 0; i < count / 2 && valid; ++i) {
        const std::uint8_t high = KesmarProtocol::Nibble(letters[2 * i], valid);
        const std::uint8_t low = KesmarProtocol::Nibble(letters[2 * i + 1], valid);
        bytes[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    return valid ? 1 : 0;
}

std::uint16_t hash_bits(std::uint8_t byte, int bits, std::uint16_t crc) {
    for (int i = 0; i < bits; ++i) {
        // Compares the next bit of the byte with the top bit of the CRC; where they differ, the
        // polynomial is applied after the shift. Starting from 0, a first bit of 1 gives 0x8F57
        // and a first bit of 0 leaves 0.
        const bool top = ((byte ^ (crc >> 8)) & 0x80) != 0;
        crc = static_cast<std::uint16_t>(top ? (crc << 1) ^ KesmarProtocol::kCrcPolynomial : crc << 1);
        byte = static_cast<std::uint8_t>(byte << 1);
    }
    return crc;
}

int hash_buffer(const std::uint8_t* bytes, std::size_t count, std::uint16_t& crc, std::uint16_t initial) {
    // Leaves `crc` untouched on failure. With a count of 0 a null buffer is accepted and the
    // result is `initial`.
    if (count > 0 && bytes == nullptr) return 0;
    crc = initial;
    for (std::size_t i = 0; i < count; ++i) crc = hash_bits(bytes[i], 8, crc);
    return 1;
}
