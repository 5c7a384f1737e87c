// The serial port through which every exchange with the device passes.
//
// It opens the port with the program's port settings, derives the character time and the answer
// time-out from them, and performs one request/answer transfer at a time over an RS-485 line converter:
// an automatic converter switches the line direction by itself; a semi-automatic one follows RTS, so the
// request goes byte by byte with RTS raised and a pause of one character time after each byte is handed
// over, the last waited out before RTS drops. Frames are kept apart by the silence of three and a half characters, and an answer that may
// still come to an earlier request keeps the next one back.
//
// One thread at a time uses a port (the device link's port lock); only m_abortEvent is touched from other
// threads, and it lives as long as the object.
#pragma once

#include "FrameCodec.h"
#include "SerialBackend.h"
#include "platform/Event.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Sio {
public:
    // Transfer results (shared with the exchange's result texts).
    static constexpr int kOk = 0;
    static constexpr int kClosedOrAborted = -1;
    static constexpr int kTimeout = 2;
    static constexpr int kLineError = 3;
    static constexpr int kRunaway = 6;

    // Open results besides 0 and -1 (the port could not be opened).
    static constexpr int kBadSettings = -2;
    static constexpr int kBadDataBits = -3;

    // More than this many bytes without a complete answer is a runaway answer.
    static constexpr int kMaxAnswerBytes = 255;
    // Bytes taken per read; an answer buffer of kAnswerBufferSize holds a runaway answer's last read.
    static constexpr int kReadChunk = 31;
    static constexpr int kAnswerBufferSize = kMaxAnswerBytes + kReadChunk;

    // The driver time-outs of the serial line (ms), kept because the answer time-out derives from them.
    struct Timeouts {
        std::uint32_t readInterval = 0;
        std::uint32_t readTotalMultiplier = 0;
        std::uint32_t readTotalConstant = 0;
        std::uint32_t writeTotalMultiplier = 0;
        std::uint32_t writeTotalConstant = 0;
    };

    // Whether the bytes received so far end an answer (kOk) or more must come; the Modbus RTU rule unless a
    // transfer asks for another.
    using AnswerEndRule = int (*)(std::span<const std::uint8_t> received);
    // Whether a whole frame can be the answer to the request sent (its address, function and shape); one
    // that cannot is another request's answer come late, and is dropped while the wait goes on.
    using AnswerFilter = std::function<bool(std::span<const std::uint8_t> frame)>;
    static int ModbusAnswerEnd(std::span<const std::uint8_t> received);
    // The maker's ASCII protocol: an answer ends with its carriage return, whatever came before it, so that
    // a frame that lost its start is over at once rather than at the time-out.
    static int KesmarAnswerEnd(std::span<const std::uint8_t> received);

    explicit Sio(SerialBackend& backend = SerialBackend::System());
    virtual ~Sio();
    Sio(const Sio&) = delete;
    Sio& operator=(const Sio&) = delete;

    // 0; -1 the port could not be opened; -2 the port is no serial line or parity, stop bits or baud rate
    // is not accepted; -3 data bits outside 5..8. After -2 and -3 the port is closed again.
    int Open();
    // 0; -2 when already closed; -1 when the buffers could not be purged (the port is closed all the same).
    int Close();
    // 0 receive buffer, 1 transmit buffer, 2 both, anything else nothing (0); -2 closed, -1 refused.
    int Purge(int what);

    // One request and its answer (results above). `received` is the number of answer bytes. The answer
    // buffer should hold kAnswerBufferSize bytes; a smaller one ends a long answer as runaway.
    int Transact(std::span<const std::uint8_t> request, std::span<std::uint8_t> answer, int& received,
                 AnswerEndRule endRule = &ModbusAnswerEnd, const AnswerFilter& mayAnswer = {});

    // The silence that separates two frames: three and a half characters, never less than 1.75 ms.
    std::chrono::microseconds InterFrameTime() const;
    // How long after a request that got no answer its answer may still come: five answer time-outs. A
    // device that answers later than that is beyond what any master can tell from one on time.
    std::chrono::microseconds LateAnswerTime() const;

    // Spins on the monotonic clock; the semi-automatic converter's pause after each byte, too short for
    // a sleep to keep.
    static bool BusyWaitMs(float ms);
    static void SleepMicroseconds(int microseconds);

    // Settings of the open port changed in place (the settings members stay), the character time and the
    // time-outs with them: 0, -1 the port state cannot be read or written, -2 a value outside the list.
    // Stop-bit code: 1 one, 2 one and a half, 3 two.
    int SetByteSize(int dataBits);
    // The driver time-outs of the open port replaced; the answer time-out follows them (the read total
    // time-out of a 30-byte answer).
    void SetTimeouts(const Timeouts& timeouts);
    int SetBaudRate(int baudRate);
    int SetStopBits(int stopBitCode);

    int GetHandle() const { return m_handle; }
    // Open also while the line has gone away under it: the next transfer opens it again by its name.
    bool IsOpen() const { return m_handle >= 0 || m_gone; }
    // The device went away (a USB converter pulled out) and has not been opened again yet.
    bool IsGone() const { return m_gone; }

    // The device path of a port name: "ttyUSB0" is /dev/ttyUSB0; a name beginning with "/" is a path.
    static std::string DevicePath(const std::string& portName);

    // Baud rates Open accepts.
    static bool IsAcceptedBaudRate(int baudRate);
    static std::span<const int> AcceptedBaudRates();

    // -1 while closed. Read without the port lock ("is the port open?"), hence atomic.
    std::atomic<int> m_handle{-1};
    // Manual reset: while set, a transfer in progress ends at its next wait and one that starts ends at its
    // first wait. Set by the routine that stops the exchange threads, never replaced.
    Event m_abortEvent{Event::ResetMode::Manual, false};
    // Nonzero: automatic converter; 0: semi-automatic (RTS).
    std::atomic<int> m_autoConverter{0};
    std::string m_portName = "ttyS0";
    int m_baudRate = 9600;
    // 0 none, 1 even, 2 mark, 3 none, 4 odd, 5 space.
    int m_parity = 3;
    int m_stopBits = 1;
    int m_dataBits = 8;
    // 8 for Modbus RTU; 11 allowed by the maker's protocol.
    int m_addressBits = 8;
    int m_address = 16;
    Timeouts m_timeouts;
    float m_charTimeMs = 0.0f;
    std::uint16_t m_answerTimeoutMs = 0;
    // The frame codec's mode for this port (ProtocolMode): every transfer ends answers by the Modbus RTU
    // rule and leaves it there; the connection routine sets the maker's. Atomic: the connection worker and
    // the exchange threads set it outside the port lock.
    std::atomic<std::uint8_t> m_protocolMode{ProtocolMode::ModbusRtu};

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    int Fail(int result);
    // The character time, the driver time-outs and the answer time-out of a line with these settings.
    void TimeTheLine(const SerialBackend::LineSettings& line);
    int Reconfigure(const SerialBackend::LineSettings& line);
    void ForgetTheLine();
    int LineWentAway();
    bool Reopen();
    int WriteBytes(const std::uint8_t* bytes, std::size_t count);
    int WriteAutomatic(std::span<const std::uint8_t> request);
    int WriteSemiAutomatic(std::span<const std::uint8_t> request);
    int WaitUntilSent();
    int CollectAnswer(std::span<std::uint8_t> answer, int& received, AnswerEndRule endRule, bool resend,
                      const AnswerFilter& mayAnswer);
    std::chrono::microseconds CopyWatchTime() const;
    int WaitForQuietLine();
    int DropUntil(TimePoint until);
    void DropWaitingBytes(TimePoint limit);
    SerialBackend::WaitResult WaitToRead(TimePoint until);

    SerialBackend& m_backend;
    std::optional<SerialBackend::LineCounters> m_countersAtStart;
    // When the last byte came in, and when the last request had left the line: the quiet before the next
    // request counts from the later of the two.
    TimePoint m_lastByteAt{};
    TimePoint m_sentAt{};
    // The request last sent: the same bytes again are its resend, whose answer any late one may be.
    std::vector<std::uint8_t> m_lastRequest;
    // The answer last taken, and the longest the device has taken to begin an answer after its request had
    // left the line: a frame equal to the last answer that comes for another request may be the device's
    // copy of it, and the request's own answer is waited for about as long as the device takes to begin.
    std::vector<std::uint8_t> m_lastAnswer;
    std::chrono::microseconds m_longestThinkTime{0};
    // A sending of the last request went unanswered: until then its answer may still come, and no other
    // request may go out meanwhile.
    std::optional<TimePoint> m_lateUntil;
    // The line hung up; its descriptor is closed, so that a converter plugged in again gets its old name.
    std::atomic<bool> m_gone{false};
};
