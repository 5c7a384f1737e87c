// One Modbus RTU request and the check of its answer.
//
// A fresh frame is made for every request. The answer check hands on the data part of a valid answer (the
// bytes after the byte count for reads, the value of a single write, register and count of a multiple
// write) and reports why it has none otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class ModbusRtuFrame {
public:
    // Answer-check results besides an exception code (1..255).
    static constexpr int kOk = 0;
    static constexpr int kInvalidRequest = 256;
    static constexpr int kOtherAddress = 273;
    static constexpr int kMismatch = 289;  // other function, bad CRC, or the answer to another request
    static constexpr int kIncomplete = 0x5555;

    static constexpr std::size_t kBufferSize = 1000;
    // The shortest answer that can be complete: address, function, one byte, CRC.
    static constexpr std::size_t kMinAnswerLength = 5;

    // The Modbus CRC-16 (initial 0xFFFF, reflected polynomial 0xA001) with its two bytes exchanged, so that
    // it equals (frame[n-2] << 8) | frame[n-1] of a valid frame of n bytes. 0xFFFF over no bytes.
    // This is the one CRC-16 of the Modbus side of the program.
    static std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

    // Whether the last two bytes are the CRC of the bytes before them.
    static bool HasValidCrc(std::span<const std::uint8_t> frame);

    // The end-of-answer rule, shared with the serial port: kIncomplete while fewer than five bytes, or for
    // functions 3 and 4 fewer than byte count + 5; then kOk when the CRC matches, else kMismatch.
    static int AnswerState(std::span<const std::uint8_t> answer);

    static int IsInvalidRequest(int address, int function, int length);
    // Answer size of the function's request as the size table gives it; -1 when the table has none.
    static int ExpectedAnswerLength(int function, std::span<const std::uint8_t> requestData);

    // 0, or kInvalidRequest (nothing built) for a bad address or function, a function without a size entry,
    // or data that does not fit the buffer.
    int BuildRequest(int address, int function, std::span<const std::uint8_t> data);

    // Appends received bytes: kOk complete and valid, kIncomplete, or kMismatch (CRC).
    int AppendAnswer(std::span<const std::uint8_t> bytes);

    // Appends the received bytes and checks the answer against the request: kMismatch also for a frame
    // that answers another request (another byte count, an echo that does not repeat the request). `data` points into
    // the answer buffer and is empty unless the result is kOk.
    int CheckAnswer(std::span<const std::uint8_t> received, std::span<const std::uint8_t>& data);
    // Whether a whole frame with a valid CRC can be the answer to the request built, as CheckAnswer judges
    // it: everything but a frame of another function or shape, which answers another request.
    bool MayAnswer(std::span<const std::uint8_t> frame) const;

    std::span<const std::uint8_t> Request() const { return {m_request.data(), static_cast<std::size_t>(m_requestLength)}; }

private:
    bool AnswersRequest() const;

    std::array<std::uint8_t, kBufferSize> m_answer{};
    std::array<std::uint8_t, kBufferSize> m_request{};
    int m_requestLength = 0;
    int m_answerLength = 0;
    int m_requestAddress = 0;
    int m_requestFunction = 0;
};
