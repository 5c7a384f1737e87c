// The operating-system calls of the serial port, behind a small interface so that tests can stand in for
// a driver (RTS, line errors) where a pseudo-terminal cannot show them.
#pragma once

#include "platform/Event.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class SerialBackend {
public:
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class Queue { Input, Output, Both };
    // HungUp: the device went away (a USB converter pulled out, the far end of a pseudo-terminal closed).
    enum class WaitResult { Ready, Aborted, TimedOut, Failed, HungUp };

    struct LineSettings {
        int baudRate = 9600;
        int dataBits = 8;
        int stopBits = 1;
        Parity parity = Parity::None;
        bool operator==(const LineSettings&) const = default;
    };

    // The driver's running counts of line errors.
    struct LineCounters {
        std::uint32_t frame = 0, parity = 0, overrun = 0, breaks = 0, bufferOverrun = 0;
        bool operator==(const LineCounters&) const = default;
    };

    virtual ~SerialBackend() = default;

    // A descriptor of the device opened for exclusive, non-blocking use, or -1.
    virtual int Open(const std::string& path) = 0;
    virtual void Close(int fd) = 0;
    // The line settings, or nothing when the descriptor is no serial line.
    virtual std::optional<LineSettings> ReadSettings(int fd) = 0;
    // Raw mode (no flow control, no character processing, modem lines ignored) with these settings.
    virtual bool Configure(int fd, const LineSettings& settings) = 0;
    // Asks the driver to hand each character on at once; silently nothing where it cannot.
    virtual void RequestLowLatency(int fd) = 0;
    virtual bool SetRts(int fd, bool raised) = 0;
    // What Read and Write give when the device went away.
    static constexpr long kGone = -2;

    // Bytes written or read; 0 when the call would block (or nothing is waiting); negative on failure,
    // kGone when the device went away.
    virtual long Write(int fd, const std::uint8_t* bytes, std::size_t count) = 0;
    virtual long Read(int fd, std::uint8_t* bytes, std::size_t count) = 0;
    virtual bool Flush(int fd, Queue queue) = 0;
    // Nothing when the driver keeps no counts (pseudo-terminals, some USB converters).
    virtual std::optional<LineCounters> Counters(int fd) = 0;
    // Waits until the port can be read (or written), the abort event is set, or the time-out (negative: no
    // limit) passes. A set abort event wins over a ready port, and a hang-up over data: a hung-up line
    // reads as ready for ever and gives nothing. Microseconds, because the silence between two frames is
    // less than two milliseconds at the fast rates.
    virtual WaitResult Wait(int fd, bool forWrite, const Waitable& abort, std::chrono::microseconds timeout) = 0;
    // Waits until what was written has left the line (the driver's queue and its transmitter), the abort
    // event is set, or timeoutMs passes: a write only hands the bytes to the driver.
    virtual WaitResult WaitUntilSent(int fd, const Waitable& abort, int timeoutMs) = 0;

    // termios on the real device.
    static SerialBackend& System();
};
