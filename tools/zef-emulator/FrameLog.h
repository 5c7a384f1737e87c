// One line per frame on the line, with the time since the start, so a test or a person can see what the
// program sent and what the device answered:
//   0.512034 rx 10 03 00 01 00 03 56 8B
//   0.513210 tx 10 03 06 5A 45 46 31 30 00 C4 2D
//   0.900410 rx 10 06 00 11 ... ; ignored: bad CRC
//   0.901000 -- apply: address 5, 19200 baud, 1 stop bit
// rx is a request as the device took it, tx an answer as its last byte goes out, "--" an event.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"

namespace ZefEmulator {

class FrameLog {
public:
    explicit FrameLog(Clock::time_point start) : m_start(start) {}
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    bool Open(const std::string& path, std::string& error);
    void Frame(std::string_view direction, const std::vector<uint8_t>& bytes, std::string_view note = {});
    void Event(std::string_view text);

private:
    void Line(const std::string& text);

    Clock::time_point m_start;
    std::FILE* m_file = nullptr;
};

}  // namespace ZefEmulator
