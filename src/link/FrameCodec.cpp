#include "FrameCodec.h"

#include "ModbusRtuFrame.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The two's complement of the byte sum, so data and LRC together add up to 0 modulo 256: 01 03
// sums to 04 and gives FC.
std::uint8_t Lrc(const std::uint8_t* bytes, std::size_t n) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(-sum);
}

std::uint8_t CharacterSum(const std::uint8_t* bytes, std::size_t n) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return sum;
}

void AppendHex(std::vector<std::uint8_t>& out, std::uint8_t byte) {
    out.push_back(static_cast<std::uint8_t>(kHexDigits[byte >> 4]));
    out.push_back(static_cast<std::uint8_t>(kHexDigits[byte & 0x0F]));
}

// Reads two characters; the caller must make sure that at + 1 is inside the buffer.
std::uint8_t HexAt(const std::vector<std::uint8_t>& buffer, std::size_t at) {
    return FrameCodec::HexToByte(static_cast<char>(buffer[at]), static_cast<char>(buffer[at + 1]));
}

// Works back from the first carriage return, or from the end of the buffer if there is none. In
// ":0103FC" and CR, end is 7 and the LRC starts at 5; the pairs at 1 and 3 give the bytes 01 03,
// whose LRC is FC.
int DecodeModbusAscii(std::vector<std::uint8_t>& buffer) {
    auto cr = std::find(buffer.begin(), buffer.end(), '\r');
    const std::size_t end = static_cast<std::size_t>(cr - buffer.begin());
    // ':' + at least the two LRC characters.
    if (buffer.empty() || buffer[0] != ':' || end < 3) return FrameCodec::kChecksumMismatch;
    const std::size_t lrcAt = end - 2;
    // The characters between ':' and the LRC must pair into bytes.
    if ((lrcAt - 1) % 2 != 0) return FrameCodec::kChecksumMismatch;
    const std::uint8_t received = HexAt(buffer, lrcAt);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < lrcAt; i += 2) bytes.push_back(HexAt(buffer, i));
    if (Lrc(bytes.data(), bytes.size()) != received) return FrameCodec::kChecksumMismatch;
    buffer = std::move(bytes);
    return FrameCodec::kOk;
}

int DecodePercentAscii(std::vector<std::uint8_t>& buffer) {
    // At least '!', the address characters, the checksum and the final character.
    if (buffer.size() < 6) return FrameCodec::kChecksumMismatch;
    // The last three characters are the two of the checksum and the final one, whose value is not
    // tested.
    const std::size_t checksumAt = buffer.size() - 3;
    if (CharacterSum(buffer.data(), checksumAt) != HexAt(buffer, checksumAt)) return FrameCodec::kChecksumMismatch;
    // Tested after the checksum, so kNoAnswerMark means that the frame arrived whole but starts
    // with another character.
    if (buffer[0] != '!') return FrameCodec::kNoAnswerMark;
    std::vector<std::uint8_t> out;
    // Only the address is in hexadecimal; the characters after it are passed on unchanged behind
    // the address byte.
    out.push_back(HexAt(buffer, 1));
    out.insert(out.end(), buffer.begin() + 3, buffer.begin() + static_cast<std::ptrdiff_t>(checksumAt));
    buffer = std::move(out);
    return FrameCodec::kOk;
}

}  // namespace

std::uint16_t FrameCodec::Checksum(std::uint8_t mode, const std::vector<std::uint8_t>& bytes) {
    switch (mode) {
    case ProtocolMode::ModbusRtu: return ModbusRtuFrame::Crc16(bytes);
    case ProtocolMode::ModbusAscii: return Lrc(bytes.data(), bytes.size());
    case ProtocolMode::PercentAscii: return CharacterSum(bytes.data(), bytes.size());
    default: return 0;
    }
}

int FrameCodec::Encode(std::uint8_t mode, std::vector<std::uint8_t>& buffer) {
    switch (mode) {
    case ProtocolMode::ModbusRtu: {
        const std::uint16_t crc = ModbusRtuFrame::Crc16(buffer);
        buffer.push_back(static_cast<std::uint8_t>(crc >> 8));
        buffer.push_back(static_cast<std::uint8_t>(crc));
        return kOk;
    }
    case ProtocolMode::ModbusAscii: {
        std::vector<std::uint8_t> out{':'};
        for (std::uint8_t b : buffer) AppendHex(out, b);
        AppendHex(out, Lrc(buffer.data(), buffer.size()));
        out.push_back('\r');
        out.push_back('\n');
        buffer = std::move(out);
        return kOk;
    }
    case ProtocolMode::PercentAscii: {
        std::vector<std::uint8_t> out{'%'};
        if (!buffer.empty()) {
            AppendHex(out, buffer[0]);
            out.insert(out.end(), buffer.begin() + 1, buffer.end());
        }
        AppendHex(out, CharacterSum(out.data(), out.size()));
        out.push_back('\r');
        buffer = std::move(out);
        return kOk;
    }
    default: return kNoFraming;
    }
}

int FrameCodec::Decode(std::uint8_t mode, std::vector<std::uint8_t>& buffer) {
    switch (mode) {
    case ProtocolMode::ModbusRtu:
        if (!ModbusRtuFrame::HasValidCrc(buffer)) return kChecksumMismatch;
        buffer.resize(buffer.size() - 2);
        return kOk;
    case ProtocolMode::ModbusAscii: return DecodeModbusAscii(buffer);
    case ProtocolMode::PercentAscii: return DecodePercentAscii(buffer);
    default: return kOk;
    }
}

std::string FrameCodec::ByteToHex(std::uint8_t byte) { return {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}; }

// A second character that is no digit is ignored, so '1' and 'F' give 31 but 'A' and 'x' give 10.
// A bad first character gives 0 whatever follows.
std::uint8_t FrameCodec::HexToByte(char high, char low) {
    const int h = HexValue(high);
    if (h < 0) return 0;
    const int l = HexValue(low);
    return static_cast<std::uint8_t>(l < 0 ? h : h * 16 + l);
}
