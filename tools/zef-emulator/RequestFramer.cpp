/*
 * Collects bytes in m_current and moves them to the caller's list when a frame is complete. Feed
 * closes a frame once it reaches ExpectedLength or 256 bytes. Expire closes a partial one after
 * the silent gap, so the caller has to call it once Deadline has passed.
 */
#include "RequestFramer.h"

namespace ZefEmulator {

size_t RequestFramer::ExpectedLength() const {
    const auto& b = m_current.bytes;
    if (m_endByte) return b.back() == *m_endByte ? b.size() : 0;
    if (b.size() < 2) return 0;
    switch (b[1]) {
        case 1: case 2: case 3: case 4: case 5: case 6:
            return 8;
        case 15: case 16:
            // Byte 6 counts the data bytes: with 4 there, 7 header bytes, 4 data bytes and 2 CRC
            // bytes make 13.
            return b.size() < 7 ? 0 : 9 + size_t(b[6]);
        default:
            return kMaxFrame;  // unknown layout: ends by silence
    }
}

void RequestFramer::Feed(const uint8_t* data, size_t size, Clock::time_point now, std::vector<ReceivedFrame>& out) {
    for (size_t i = 0; i < size; ++i) {
        if (m_current.bytes.empty()) m_current.first = now;
        m_current.bytes.push_back(data[i]);
        m_last = now;
        const size_t expected = ExpectedLength();
        if ((expected && m_current.bytes.size() >= expected) || m_current.bytes.size() >= kMaxFrame) Close(out);
    }
}

std::optional<Clock::time_point> RequestFramer::Deadline() const {
    if (m_current.bytes.empty()) return std::nullopt;
    return m_last + m_gap;
}

void RequestFramer::Expire(Clock::time_point now, std::vector<ReceivedFrame>& out) {
    if (!m_current.bytes.empty() && now >= m_last + m_gap) Close(out);
}

void RequestFramer::Close(std::vector<ReceivedFrame>& out) {
    out.push_back(std::move(m_current));
    m_current = ReceivedFrame{};
}

}  // namespace ZefEmulator
