// The parsed command-line options: what a batch run asks for and which port settings it overrides.
// Cleared before parsing and again when a batch run ends (the second clearing is what ends batch mode).
#pragma once

#include <cstdint>
#include <string>

struct CommandLineOptions {
    enum Flag : std::uint32_t {
        Write = 0x01,
        NetworkGiven = 0x02,  // a valid "port", "bps", "prty", "addr", "len", "sbit" or "alen"
        Close = 0x04,
        Apply = 0x08,
        Calibrate = 0x10,
        Batch = 0x20,  // any option at all
        Read = 0x40,
    };
    enum Geometry : std::uint8_t { HasX = 0x01, HasY = 0x02, HasW = 0x04, HasH = 0x08 };
    enum Mode : std::uint8_t {
        AutoReadOn = 0x01,
        AutoReadOff = 0x02,
        AutoWriteOn = 0x04,
        AutoWriteOff = 0x08,
        Test = 0x10,
        Silent = 0x20,  // the serial port is never opened
    };

    std::uint32_t flags = 0;
    std::uint8_t geometry = 0;
    std::uint8_t modes = 0;
    // Device name ("ttyUSB0") or path of the port; empty when not given.
    std::string port;
    std::int32_t bps = 0;
    std::uint8_t parity = 0;  // 0 not given, 1 even, 2 odd, 3 none
    std::string addr;         // as typed, at most 5 characters
    std::uint8_t len = 0;
    std::string sbit;         // as typed, at most 4 characters
    std::uint8_t alen = 0;
    std::uint8_t rs485 = 0;   // 0 not given, 1 "auto", 2 "off", 3 "on"
    std::int32_t x = 0, y = 0, w = 0, h = 0;

    bool IsBatch() const { return flags & Batch; }
    bool IsSilent() const { return modes & Silent; }
    void Clear() { *this = CommandLineOptions{}; }
};
