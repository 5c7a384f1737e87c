// The maker's ASCII protocol as the device speaks it: '#', every byte of the binary frame as two letters
// 'G' + nibble, a carriage return. The binary frame is address, flags and data length, a big-endian
// command id, the data and a CRC-16 (polynomial 0x8F57, initial 0, most significant bit first), high byte
// first. With 11-bit addresses the first byte holds the address's high eight bits and the top three bits
// of the second byte its low three.
//
// The emulator's own implementation, table-driven, so the program's frames are checked against
// something that was not written the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZefEmulator {

struct KesmarFrame {
    int address = 0;
    bool requestFlag = false;
    uint16_t command = 0;
    std::vector<uint8_t> data;
};

enum class KesmarDecode { Ok, NoStart, NoEnd, BadLetter, BadLength, BadCrc };
const char* KesmarDecodeName(KesmarDecode result);

class KesmarCodec {
public:
    static constexpr uint16_t kNetworkError = 0x0233;  // "n.Err": the first data byte is the error code
    static constexpr uint16_t kNoAnswer = 0x8403;      // a command the device does not answer
    static constexpr size_t kMaxData = 15;

    explicit KesmarCodec(int addressBits) : m_longAddress(addressBits == 11) {}

    KesmarDecode Decode(const std::vector<uint8_t>& line, KesmarFrame& frame) const;

    // The binary frame with its CRC; `lengthField` is what the header claims (normally data.size()).
    std::vector<uint8_t> Binary(const KesmarFrame& frame, size_t lengthField) const;
    std::vector<uint8_t> Binary(const KesmarFrame& frame) const { return Binary(frame, frame.data.size()); }
    // A binary frame as it goes on the line.
    static std::vector<uint8_t> Line(const std::vector<uint8_t>& binary);
    // Sets the last two bytes of a binary frame to the CRC of the bytes before them.
    static void SetCrc(std::vector<uint8_t>& binary);
    static uint16_t Crc(const uint8_t* bytes, size_t size);

    // "command 0x0101, data 5A FF" for the log.
    static std::string Describe(const KesmarFrame& frame);

private:
    bool m_longAddress;
};

}  // namespace ZefEmulator
