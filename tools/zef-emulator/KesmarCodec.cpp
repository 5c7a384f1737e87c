/*
 * Converts frames of the ASCII protocol between fields, binary bytes and the line of letters.
 * Binary builds header, command, data and CRC from a KesmarFrame, and Line wraps the bytes as
 * letters between '#' and a carriage return; Decode goes the whole way back. With the two steps
 * apart, a caller can alter the binary, renew its CRC with SetCrc and still get a line of valid
 * letters.
 */
#include "KesmarCodec.h"

#include <algorithm>
#include <array>

namespace ZefEmulator {

namespace {

constexpr uint8_t kStart = '#';
constexpr uint8_t kEnd = '\r';
constexpr char kLetters[] = "GHIJKLMNOPQRSTUV";

// Entry i is what the byte i leaves after eight shifts, most significant bit first, with 0x8F57
// folded in whenever a 1 drops out at the top. Crc can then take a whole byte per step.
std::array<uint16_t, 256> MakeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x8F57) : uint16_t(crc << 1);
        table[size_t(i)] = crc;
    }
    return table;
}

// 'G' stands for 0 and 'V' for 15, so Decode turns the pair "HJ" into 0x13.
int NibbleOf(uint8_t letter) {
    for (int i = 0; i < 16; ++i) {
        if (kLetters[i] == letter) return i;
    }
    return -1;
}

std::string Hex(uint32_t value, int digits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text(size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[size_t(i)] = kHex[value & 0x0F];
    return text;
}

}  // namespace

const char* KesmarDecodeName(KesmarDecode result) {
    switch (result) {
        case KesmarDecode::Ok: return "ok";
        case KesmarDecode::NoStart: return "no frame start";
        case KesmarDecode::NoEnd: return "no carriage return at the end";
        case KesmarDecode::BadLetter: return "not a letter of the coding";
        case KesmarDecode::BadLength: return "length does not match the header";
        case KesmarDecode::BadCrc: return "bad CRC";
    }
    return "?";
}

uint16_t KesmarCodec::Crc(const uint8_t* bytes, size_t size) {
    static const std::array<uint16_t, 256> table = MakeCrcTable();
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = uint16_t((crc << 8) ^ table[uint8_t((crc >> 8) ^ bytes[i])]);
    return crc;
}

// The last two bytes are the place for the CRC and are overwritten. The high byte must go first,
// or the zero check in Decode would fail.
void KesmarCodec::SetCrc(std::vector<uint8_t>& binary) {
    if (binary.size() < 2) return;
    const uint16_t crc = Crc(binary.data(), binary.size() - 2);
    binary[binary.size() - 2] = uint8_t(crc >> 8);
    binary[binary.size() - 1] = uint8_t(crc);
}

// The frame is written only once every check has passed, so a failed decode leaves it as it was.
KesmarDecode KesmarCodec::Decode(const std::vector<uint8_t>& line, KesmarFrame& frame) const {
    if (line.empty() || line.front() != kStart) return KesmarDecode::NoStart;
    if (line.size() < 2 || line.back() != kEnd) return KesmarDecode::NoEnd;
    if ((line.size() - 2) % 2 != 0) return KesmarDecode::BadLength;
    std::vector<uint8_t> bytes;
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
        const int high = NibbleOf(line[i]);
        const int low = NibbleOf(line[i + 1]);
        if (high < 0 || low < 0) return KesmarDecode::BadLetter;
        bytes.push_back(uint8_t(high * 16 + low));
    }
    // The low four bits of byte 1 count the data bytes: a 3 there needs 9 bytes, two of header,
    // two of command, three of data and two of CRC.
    if (bytes.size() < 6 || bytes.size() != 6 + size_t(bytes[1] & 0x0F)) return KesmarDecode::BadLength;
    if (Crc(bytes.data(), bytes.size()) != 0) return KesmarDecode::BadCrc;  // a CRC over its own CRC is 0
    frame.address = m_longAddress ? bytes[0] << 3 | bytes[1] >> 5 : bytes[0];
    frame.requestFlag = bytes[1] & 0x10;
    frame.command = uint16_t(bytes[2] << 8 | bytes[3]);
    frame.data.assign(bytes.begin() + 4, bytes.end() - 2);
    return KesmarDecode::Ok;
}

std::vector<uint8_t> KesmarCodec::Binary(const KesmarFrame& frame, size_t lengthField) const {
    std::vector<uint8_t> binary(frame.data.size() + 6);
    const int address = frame.address;
    binary[0] = uint8_t(m_longAddress ? address >> 3 : address);
    // Address 291 with 11 bits: 291 >> 3 is 36 for byte 0, and the low three bits, 3, become 0x60
    // here; Decode joins them as 36 * 8 + 3. lengthField is separate from the data size, so the
    // header can state a length the data does not have.
    binary[1] = uint8_t((m_longAddress ? (address & 7) << 5 : 0) | (frame.requestFlag ? 0x10 : 0) |
                        (lengthField & 0x0F));
    binary[2] = uint8_t(frame.command >> 8);
    binary[3] = uint8_t(frame.command);
    std::copy(frame.data.begin(), frame.data.end(), binary.begin() + 4);
    SetCrc(binary);
    return binary;
}

std::vector<uint8_t> KesmarCodec::Line(const std::vector<uint8_t>& binary) {
    std::vector<uint8_t> line{kStart};
    for (uint8_t b : binary) {
        line.push_back(uint8_t(kLetters[b >> 4]));
        line.push_back(uint8_t(kLetters[b & 0x0F]));
    }
    line.push_back(kEnd);
    return line;
}

std::string KesmarCodec::Describe(const KesmarFrame& frame) {
    std::string text = "command 0x" + Hex(frame.command, 4);
    if (!frame.data.empty()) {
        text += ", data";
        for (uint8_t b : frame.data) text += " " + Hex(b, 2);
    }
    return text;
}

}  // namespace ZefEmulator
