// Wrapping a frame for the line: Modbus RTU, Modbus ASCII or the '%'-framed ASCII form, chosen by the
// port's frame mode (Sio::m_protocolMode). Only the Modbus RTU form is ever put on the line; the others
// are kept for the device families that speak them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ProtocolMode {
inline constexpr std::uint8_t Kesmar = 0;  // the maker's protocol: the codec leaves frames alone
inline constexpr std::uint8_t ModbusRtu = 1;
inline constexpr std::uint8_t ModbusAscii = 2;
inline constexpr std::uint8_t PercentAscii = 3;
}  // namespace ProtocolMode

class FrameCodec {
public:
    static constexpr int kOk = 0;
    static constexpr int kChecksumMismatch = 4;
    static constexpr int kNoAnswerMark = 6;
    static constexpr int kNoFraming = -3;

    // Checksum of the mode (ProtocolMode): the Modbus CRC (byte-exchanged form), the LRC, the character
    // sum, or 0.
    static std::uint16_t Checksum(std::uint8_t mode, const std::vector<std::uint8_t>& bytes);
    // Frames the buffer in place; kNoFraming in the maker's mode.
    static int Encode(std::uint8_t mode, std::vector<std::uint8_t>& buffer);
    // Unframes the buffer in place: kOk, kChecksumMismatch, or kNoAnswerMark ('%' form without '!').
    static int Decode(std::uint8_t mode, std::vector<std::uint8_t>& buffer);

    // Two upper-case hexadecimal characters.
    static std::string ByteToHex(std::uint8_t byte);
    // The leading hexadecimal digits of at most two characters; 0 when there are none.
    static std::uint8_t HexToByte(char high, char low);
};
