// Cuts the bytes the master sends into request frames: by the length that the function code implies
// (read, write one, write several), else by a silence on the line. The frames then go to libmodbus whole,
// so it never waits on a half frame. For the maker's ASCII protocol a frame ends at its carriage return
// (or a silence) instead.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Clock.h"

namespace ZefEmulator {

struct ReceivedFrame {
    std::vector<uint8_t> bytes;
    Clock::time_point first;  // arrival of the first byte
};

class RequestFramer {
public:
    explicit RequestFramer(Clock::duration gap) : m_gap(gap) {}
    void SetGap(Clock::duration gap) { m_gap = gap; }
    Clock::duration Gap() const { return m_gap; }
    // Frames end with this byte rather than by the Modbus lengths.
    void SetEndByte(uint8_t end) { m_endByte = end; }

    void Feed(const uint8_t* data, size_t size, Clock::time_point now, std::vector<ReceivedFrame>& out);
    // When a partial frame ends for silence, if one is pending.
    std::optional<Clock::time_point> Deadline() const;
    void Expire(Clock::time_point now, std::vector<ReceivedFrame>& out);

private:
    static constexpr size_t kMaxFrame = 256;
    size_t ExpectedLength() const;  // 0 while not known
    void Close(std::vector<ReceivedFrame>& out);

    Clock::duration m_gap;
    std::optional<uint8_t> m_endByte;
    ReceivedFrame m_current;
    Clock::time_point m_last;
};

}  // namespace ZefEmulator
