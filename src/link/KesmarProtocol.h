// The maker's ASCII protocol as bytes: the letter coding, its CRC, building a request frame and checking
// an answer frame. No port and no Qt: DeviceIO::KesmarExchange puts the frames on the line.
//
// A binary frame is address, flags and length, a big-endian command id, up to 15 data bytes and a CRC
// (high byte first); on the line it is '#', each byte as two letters 'G' + nibble (high nibble first),
// and a carriage return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace KesmarProtocol {

inline constexpr std::uint8_t kFrameStart = '#';
inline constexpr std::uint8_t kFrameEnd = '\r';
// 'G' .. 'V' stand for the nibbles 0 .. 15.
inline constexpr char kFirstLetter = 'G';
inline constexpr char kLastLetter = 'V';
// The length field of the header has four bits.
inline constexpr std::size_t kMaxDataLength = 15;
// Address, flags and length, command id (2), CRC (2).
inline constexpr std::size_t kFixedBytes = 6;
inline constexpr std::uint16_t kCrcPolynomial = 0x8F57;

// The device's network-error answer "n.Err"; its first data byte is the error code.
inline constexpr std::uint16_t kNetworkErrorId = 0x0233;
// A command the device does not answer.
inline constexpr std::uint16_t kNoAnswerId = 0x8403;

// The address length that selects the 11-bit layout; any other length is the 8-bit one.
inline constexpr int kLongAddressBits = 11;

struct Request {
    int address = 0;
    int addressBits = 8;
    bool requestFlag = false;
    std::uint16_t commandId = 0;
    std::span<const std::uint8_t> data;
};

enum class BuildResult {
    Ok,
    DataTooLong,        // more than kMaxDataLength data bytes
    AddressOutOfRange,  // below 0, or above 255 (8 bits) or 2047 (11 bits)
    HashFailed,
    EncodeFailed,
};

// The request as it goes on the line ('#', letters, CR) in `line`; nothing in it unless Ok.
BuildResult BuildRequest(const Request& request, std::vector<std::uint8_t>& line);

// What an answer carries; its address byte is not looked at.
struct Answer {
    std::uint16_t commandId = 0;
    std::vector<std::uint8_t> data;
};

enum class AnswerCheck {
    Ok,
    NoStart,      // the first character is not '#'
    NoEnd,        // the last character is not the carriage return
    OddLetters,   // the letters do not pair into bytes
    BadLetter,    // a letter outside 'G' .. 'V'
    WrongLength,  // the decoded bytes are not the header's data length plus the fixed bytes
    HashFailed,
    BadCrc,
};

// Whether the received characters form a frame that may be taken as an answer at all: every check but
// the CRC's. A frame that fails here is as good as lost on the line.
bool IsFrameForm(AnswerCheck check);

// Checks every received character of an answer (the frame from '#' to CR and nothing after it), then
// the CRC, before anything is read from it; `answer` is filled only with Ok. Reads nothing past
// `received`, so any bytes at all may be given.
AnswerCheck CheckAnswer(std::span<const std::uint8_t> received, Answer& answer);

// The serial port's end of an answer: a carriage return has arrived. Letters never are one.
bool AnswerEnded(std::span<const std::uint8_t> received);

}  // namespace KesmarProtocol

// The letter coding and the CRC under the names the protocol's users know them by.
//
// `count` bytes become 2 × count letters; always 1.
int encode_buffer(const std::uint8_t* bytes, std::size_t count, std::uint8_t* letters);
// `count` letters become count / 2 bytes; 1, or 0 when `count` is odd or a letter lies outside 'G' .. 'V'
// (the bytes are then not all written).
int decode_buffer(const std::uint8_t* letters, std::size_t count, std::uint8_t* bytes);
// The CRC-16 (polynomial 0x8F57, most significant bit first, no reflection, no final XOR) of `count`
// bytes from `initial`; 1, or 0 when there are bytes to hash but no buffer.
int hash_buffer(const std::uint8_t* bytes, std::size_t count, std::uint16_t& crc, std::uint16_t initial);
// The CRC after the top `bits` bits of `byte`.
std::uint16_t hash_bits(std::uint8_t byte, int bits, std::uint16_t crc);
