// Wrapping a frame for the line: Modbus RTU, Modbus ASCII or the '%'-framed ASCII form, chosen by
// g_protocolMode. Only the Modbus RTU form is ever put on the line; the others are kept for the device
// families that speak them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace ProtocolMode {
inline constexpr std::uint8_t Kesmar = 0;  // the maker's protocol: the codec leaves frames alone
inline constexpr std::uint8_t ModbusRtu = 1;
inline constexpr std::uint8_t ModbusAscii = 2;
inline constexpr std::uint8_t PercentAscii = 3;
}  // namespace ProtocolMode

// Set to Modbus RTU by every transfer and by the parameter exchange, to the maker's protocol by the
// connection routine.
extern std::atomic<std::uint8_t> g_protocolMode;

class FrameCodec {
public:
    static constexpr int kOk = 0;
    static constexpr int kChecksumMismatch = 4;
    static constexpr int kNoAnswerMark = 6;
    static constexpr int kNoFraming = -3;

    // Checksum of the current mode: the Modbus CRC (byte-exchanged form), the LRC, the character sum, or 0.
    static std::uint16_t Checksum(const std::vector<std::uint8_t>& bytes);
    // Frames the buffer in place; kNoFraming in the maker's mode.
    static int Encode(std::vector<std::uint8_t>& buffer);
    // Unframes the buffer in place: kOk, kChecksumMismatch, or kNoAnswerMark ('%' form without '!').
    static int Decode(std::vector<std::uint8_t>& buffer);

    // Two upper-case hexadecimal characters.
    static std::string ByteToHex(std::uint8_t byte);
    // The leading hexadecimal digits of at most two characters; 0 when there are none.
    static std::uint8_t HexToByte(char high, char low);
};
