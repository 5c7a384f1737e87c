#include "ModbusRtuFrame.h"

#include <algorithm>

std::uint16_t ModbusRtuFrame::Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return static_cast<std::uint16_t>((crc << 8) | (crc >> 8));
}

bool ModbusRtuFrame::HasValidCrc(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2) return false;
    const std::size_t n = frame.size();
    return Crc16(frame.first(n - 2)) == ((frame[n - 2] << 8) | frame[n - 1]);
}

int ModbusRtuFrame::AnswerState(std::span<const std::uint8_t> answer) {
    if (answer.size() < kMinAnswerLength) return kIncomplete;
    if ((answer[1] == 3 || answer[1] == 4) && answer.size() < static_cast<std::size_t>(answer[2]) + 5) return kIncomplete;
    return HasValidCrc(answer) ? kOk : kMismatch;
}

int ModbusRtuFrame::IsInvalidRequest(int address, int function, int length) {
    if (address < 0 || address > 247 || function < 1 || function > 73 || length < 0) return kInvalidRequest;
    return 0;
}

int ModbusRtuFrame::ExpectedAnswerLength(int function, std::span<const std::uint8_t> requestData) {
    switch (function) {
    case 3:
    case 4:
        if (requestData.size() < 4) return -1;
        return 2 * ((requestData[2] << 8) | requestData[3]) + 4;
    case 6: return 7;
    case 16: return 6;
    case 17: return 20;
    case 65: return 13;
    default: return -1;
    }
}

int ModbusRtuFrame::BuildRequest(int address, int function, std::span<const std::uint8_t> data) {
    if (IsInvalidRequest(address, function, static_cast<int>(data.size())) != 0) return kInvalidRequest;
    if (ExpectedAnswerLength(function, data) < 0) return kInvalidRequest;
    if (data.size() + 4 > kBufferSize) return kInvalidRequest;
    m_request[0] = static_cast<std::uint8_t>(address);
    m_request[1] = static_cast<std::uint8_t>(function);
    std::copy(data.begin(), data.end(), m_request.begin() + 2);
    const std::size_t body = data.size() + 2;
    const std::uint16_t crc = Crc16({m_request.data(), body});
    m_request[body] = static_cast<std::uint8_t>(crc >> 8);
    m_request[body + 1] = static_cast<std::uint8_t>(crc);
    m_requestLength = static_cast<int>(data.size()) + 4;
    m_requestAddress = address;
    m_requestFunction = function;
    m_answerLength = 0;
    return 0;
}

int ModbusRtuFrame::AppendAnswer(std::span<const std::uint8_t> bytes) {
    // Bytes beyond the buffer cannot belong to any answer this program asks for; dropping them leaves a
    // frame whose CRC fails.
    const std::size_t room = kBufferSize - static_cast<std::size_t>(m_answerLength);
    const std::size_t take = std::min(room, bytes.size());
    std::copy_n(bytes.begin(), take, m_answer.begin() + m_answerLength);
    m_answerLength += static_cast<int>(take);
    const int state = AnswerState({m_answer.data(), static_cast<std::size_t>(m_answerLength)});
    if (state == kOk) m_answerLength -= 2;
    return state;
}

// A valid frame of the asked function may still answer an earlier request that came late: a read must
// carry the registers asked for, an echo must repeat the request (register and value, or register and
// count).
bool ModbusRtuFrame::AnswersRequest() const {
    const auto same = [this](int from, int to) {
        return std::equal(m_answer.begin() + from, m_answer.begin() + to, m_request.begin() + from);
    };
    switch (m_requestFunction) {
    case 3:
    case 4: return m_answerLength >= 3 && m_answer[2] == 2 * ((m_request[4] << 8) | m_request[5]);
    case 6:
    case 16: return m_answerLength >= 6 && same(2, 6);
    default: return true;
    }
}

int ModbusRtuFrame::CheckAnswer(std::span<const std::uint8_t> received, std::span<const std::uint8_t>& data) {
    data = {};
    const int state = AppendAnswer(received);
    if (state != kOk) return state;
    if (m_answer[0] != m_requestAddress) return kOtherAddress;
    const int function = m_answer[1];
    if (function & 0x80) {
        // Exception code 0 does not exist; it must not read as "data handed on".
        return m_answer[2] != 0 ? m_answer[2] : kMismatch;
    }
    if (function != m_requestFunction) return kMismatch;
    if (!AnswersRequest()) return kMismatch;
    int offset = 0;
    switch (function) {
    case 3:
    case 4:
    case 17: offset = 3; break;
    case 6: offset = 4; break;
    case 16: offset = 2; break;
    default: return kOk;
    }
    // A valid frame too short for its layout hands on nothing rather than reading before its start.
    if (m_answerLength > offset)
        data = {m_answer.data() + offset, static_cast<std::size_t>(m_answerLength - offset)};
    return kOk;
}

bool ModbusRtuFrame::MayAnswer(std::span<const std::uint8_t> frame) const {
    ModbusRtuFrame probe(*this);
    probe.m_answerLength = 0;
    std::span<const std::uint8_t> data;
    return probe.CheckAnswer(frame, data) != kMismatch;
}
