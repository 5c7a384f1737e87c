#include "Sio.h"

#include "FrameCodec.h"
#include "KesmarProtocol.h"
#include "ModbusRtuFrame.h"
#include "Stopwatch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAcceptedBaudRates[] = {110,   300,   600,   1200,  2400,  4800,   9600,  14400,
                                      19200, 28800, 38400, 56000, 57600, 115200, 128000};
// The in-place baud-rate change keeps its own, shorter list.
constexpr int kChangeableBaudRates[] = {110,  300,   600,   1200,  2400,  4800,   9600,
                                        14400, 19200, 38400, 56000, 57600, 115200, 128000};

// The least answer time-out (ms) from ZEF_ANSWER_TIMEOUT_MS, 0 without it: the tests that run the program
// against an emulator raise it, so that on a loaded machine an answer the emulator was not scheduled in time
// to give is not taken for a silent device.
std::uint16_t LeastAnswerTimeoutMs() {
    const char* text = std::getenv("ZEF_ANSWER_TIMEOUT_MS");
    int ms = 0;
    if (!text || std::from_chars(text, text + std::strlen(text), ms).ec != std::errc{}) return 0;
    return static_cast<std::uint16_t>(std::clamp(ms, 0, 60000));
}

struct ParityChoice {
    SerialBackend::Parity parity;
    bool checked;
};

std::optional<ParityChoice> ParityOfIndex(int index) {
    switch (index) {
    case 0: return ParityChoice{SerialBackend::Parity::None, false};
    case 1: return ParityChoice{SerialBackend::Parity::Even, true};
    case 2: return ParityChoice{SerialBackend::Parity::Mark, true};
    case 3: return ParityChoice{SerialBackend::Parity::None, false};
    case 4: return ParityChoice{SerialBackend::Parity::Odd, true};
    case 5: return ParityChoice{SerialBackend::Parity::Space, true};
    default: return std::nullopt;
    }
}

std::chrono::microseconds Until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::microseconds(0));
}

bool CountersMoved(const std::optional<SerialBackend::LineCounters>& before,
                   const std::optional<SerialBackend::LineCounters>& now) {
    return before && now && !(*before == *now);
}

}  // namespace

Sio::Sio(SerialBackend& backend) : m_backend(backend) {}

Sio::~Sio() {
    if (IsOpen()) Close();
}

std::string Sio::DevicePath(const std::string& portName) {
    if (portName.empty() || portName.front() == '/') return portName;
    return "/dev/" + portName;
}

std::span<const int> Sio::AcceptedBaudRates() { return kAcceptedBaudRates; }

bool Sio::IsAcceptedBaudRate(int baudRate) {
    return std::find(std::begin(kAcceptedBaudRates), std::end(kAcceptedBaudRates), baudRate) !=
           std::end(kAcceptedBaudRates);
}

int Sio::Fail(int result) {
    // A port that cannot carry the asked settings is of no use half configured.
    m_backend.Close(m_handle);
    m_handle = -1;
    return result;
}

int Sio::Open() {
    if (IsOpen()) Close();
    ForgetTheLine();
    m_charTimeMs = 0.0f;
    m_answerTimeoutMs = 0;

    const std::string path = DevicePath(m_portName);
    if (path.empty()) return kClosedOrAborted;
    m_handle = m_backend.Open(path);
    if (m_handle < 0) {
        m_handle = -1;
        return kClosedOrAborted;
    }
    if (!m_backend.ReadSettings(m_handle)) return Fail(kBadSettings);

    const auto parity = ParityOfIndex(m_parity);
    if (!parity) return Fail(kBadSettings);
    if (m_dataBits < 5 || m_dataBits > 8) return Fail(kBadDataBits);
    if (m_stopBits != 1 && m_stopBits != 2) return Fail(kBadSettings);
    if (!IsAcceptedBaudRate(m_baudRate)) return Fail(kBadSettings);

    const SerialBackend::LineSettings line{m_baudRate, m_dataBits, m_stopBits, parity->parity};
    // Not checked: a driver that rounds the rate to one it can make still carries the frames.
    m_backend.Configure(m_handle, line);
    // USB converters otherwise hold each answer back for up to 16 ms.
    m_backend.RequestLowLatency(m_handle);
    TimeTheLine(line);
    return kOk;
}

void Sio::TimeTheLine(const SerialBackend::LineSettings& line) {
    // Start and stop bits, the parity bit when there is one, the data bits.
    const bool parityBit = line.parity != SerialBackend::Parity::None;
    const int bits = 2 + (parityBit ? 1 : 0) + (line.stopBits == 2 ? 1 : 0) + line.dataBits;
    m_charTimeMs = static_cast<float>(bits * 1000.0 / line.baudRate);
    m_timeouts.readInterval = static_cast<std::uint32_t>(std::ceil(1.5 * m_charTimeMs));
    m_timeouts.readTotalMultiplier = static_cast<std::uint32_t>(std::ceil(m_timeouts.readInterval + m_charTimeMs));
    m_timeouts.readTotalConstant = 100;
    m_timeouts.writeTotalMultiplier = 10;
    m_timeouts.writeTotalConstant = 500;
    SetTimeouts(m_timeouts);
}

void Sio::SetTimeouts(const Timeouts& timeouts) {
    m_timeouts = timeouts;
    m_answerTimeoutMs = std::max(
        static_cast<std::uint16_t>(30 * m_timeouts.readTotalMultiplier + m_timeouts.readTotalConstant),
        LeastAnswerTimeoutMs());
}

int Sio::Close() {
    if (!IsOpen()) return -2;
    ForgetTheLine();
    if (m_gone.exchange(false) && m_handle < 0) return 0;
    const int purged = Purge(2);
    m_backend.Close(m_handle);
    m_handle = -1;
    return purged == 0 ? 0 : -1;
}

int Sio::LineWentAway() {
    if (m_handle >= 0) m_backend.Close(m_handle);
    m_handle = -1;
    m_gone = true;
    return kLineError;
}

bool Sio::Reopen() {
    // The same name with the settings and time-outs the line had, as when the converter is plugged in again.
    const Timeouts timeouts = m_timeouts;
    const float charTimeMs = m_charTimeMs;
    const std::uint16_t answerTimeoutMs = m_answerTimeoutMs;
    m_gone = false;
    const bool opened = Open() == kOk;
    m_timeouts = timeouts;
    m_charTimeMs = charTimeMs;
    m_answerTimeoutMs = answerTimeoutMs;
    if (!opened) m_gone = true;
    return opened;
}

void Sio::ForgetTheLine() {
    // A line opened anew carries nothing of the requests sent on the old one.
    m_lastByteAt = m_sentAt = TimePoint{};
    m_lastRequest.clear();
    m_lastAnswer.clear();
    m_longestThinkTime = std::chrono::microseconds(0);
    m_lateUntil.reset();
}

int Sio::Purge(int what) {
    if (!IsOpen()) return -2;
    if (m_handle < 0) return -1;
    SerialBackend::Queue queue;
    switch (what) {
    case 0: queue = SerialBackend::Queue::Input; break;
    case 1: queue = SerialBackend::Queue::Output; break;
    case 2: queue = SerialBackend::Queue::Both; break;
    default: return 0;
    }
    return m_backend.Flush(m_handle, queue) ? 0 : -1;
}

int Sio::ModbusAnswerEnd(std::span<const std::uint8_t> received) {
    // The echo of a write is eight bytes long: a CRC that happens to fit its first five ends nothing (the
    // transfer looks for an answer's end at every length, since one answer may follow another at once).
    constexpr std::size_t kEchoLength = 8;
    if (received.size() >= 2 && (received[1] == 6 || received[1] == 16) && received.size() < kEchoLength)
        return ModbusRtuFrame::kIncomplete;
    return ModbusRtuFrame::AnswerState(received) == ModbusRtuFrame::kOk ? kOk : ModbusRtuFrame::kIncomplete;
}

int Sio::KesmarAnswerEnd(std::span<const std::uint8_t> received) {
    return KesmarProtocol::AnswerEnded(received) ? kOk : ModbusRtuFrame::kIncomplete;
}

int Sio::WriteBytes(const std::uint8_t* bytes, std::size_t count) {
    // A line whose driver never takes the bytes must not hold the exchange for ever.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(m_answerTimeoutMs + static_cast<int>(count * m_charTimeMs) + 1);
    std::size_t sent = 0;
    while (sent < count) {
        if (m_abortEvent.IsSet()) return kClosedOrAborted;
        const long n = m_backend.Write(m_handle, bytes + sent, count - sent);
        if (n == SerialBackend::kGone) return LineWentAway();
        if (n < 0) return kLineError;
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        switch (m_backend.Wait(m_handle, true, m_abortEvent, Until(deadline))) {
        case SerialBackend::WaitResult::Ready: break;
        case SerialBackend::WaitResult::Aborted: return kClosedOrAborted;
        case SerialBackend::WaitResult::TimedOut: return kTimeout;
        case SerialBackend::WaitResult::Failed: return kLineError;
        case SerialBackend::WaitResult::HungUp: return LineWentAway();
        }
    }
    return kOk;
}

int Sio::WriteAutomatic(std::span<const std::uint8_t> request) {
    const int result = WriteBytes(request.data(), request.size());
    if (result != kOk) return result;
    // The abort event wins over a completed write, as the first of the objects waited on.
    return m_abortEvent.IsSet() ? kClosedOrAborted : kOk;
}

int Sio::WriteSemiAutomatic(std::span<const std::uint8_t> request) {
    // Pseudo-terminals and some converters have no RTS; the request goes out all the same.
    m_backend.SetRts(m_handle, true);
    int result = kOk;
    // The pause follows the hand-over, so the UART gets each byte as the one before it leaves and the
    // frame goes out without a gap; only the last byte is waited out, for RTS must not drop under it.
    for (std::size_t i = 0; i < request.size(); ++i) {
        result = WriteBytes(&request[i], 1);
        if (result != kOk) break;
        if (i + 1 < request.size()) BusyWaitMs(m_charTimeMs);
        else result = WaitUntilSent();
    }
    m_backend.SetRts(m_handle, false);
    return result;
}

int Sio::WaitUntilSent() {
    // A write has only queued the byte; RTS must stay up until it has left the line, or a USB converter
    // cuts it. A driver that never lets it go must not hold the exchange for ever.
    const int timeoutMs = m_answerTimeoutMs + static_cast<int>(std::ceil(m_charTimeMs)) + 1;
    switch (m_backend.WaitUntilSent(m_handle, m_abortEvent, timeoutMs)) {
    case SerialBackend::WaitResult::Ready: return kOk;
    case SerialBackend::WaitResult::Aborted: return kClosedOrAborted;
    case SerialBackend::WaitResult::TimedOut: return kTimeout;
    case SerialBackend::WaitResult::Failed: return kLineError;
    case SerialBackend::WaitResult::HungUp: return LineWentAway();
    }
    return kLineError;
}

SerialBackend::WaitResult Sio::WaitToRead(TimePoint until) {
    return m_backend.Wait(m_handle, false, m_abortEvent, Until(until));
}

namespace {

// The length of the whole answer that `bytes` begin with, looking only at lengths beyond `known` (shorter
// ones were found not whole before); 0 while there is none.
std::size_t WholeAnswerLength(std::span<const std::uint8_t> bytes, std::size_t known, Sio::AnswerEndRule endRule) {
    for (std::size_t length = known + 1; length <= bytes.size(); ++length)
        if (endRule(bytes.first(length)) == Sio::kOk) return length;
    return 0;
}

}  // namespace

int Sio::CollectAnswer(std::span<std::uint8_t> answer, int& received, AnswerEndRule endRule, bool resend,
                       const AnswerFilter& mayAnswer) {
    // Each silence is bounded by the answer time-out; a device that keeps sending keeps the transfer alive
    // until a complete answer or a runaway one. A wake-up without bytes does not restart the time-out.
    auto deadline = Clock::now() + std::chrono::milliseconds(m_answerTimeoutMs);
    // A whole answer counts once the line has stayed quiet after it for the time between two frames.
    // Answers hard on each other form a run, which stands for its last answer when that is a copy of the
    // one before it (a device that answers twice), or when the earlier ones can only answer earlier
    // sendings of this same request. Otherwise the two last ones cannot be told apart (a late answer to
    // an earlier request and this one's), so neither is taken and the wait goes on.
    // A frame equal to the answer taken last, for another request, may be the device's copy of that answer
    // come after this request had gone: it is taken only when no other answer follows it within about the
    // time answers take; one that does follow is this request's own.
    // A frame that cannot answer this request is set aside: when nothing else comes, it is handed on, and
    // the exchange tells what was wrong with it.
    std::vector<std::uint8_t> held;
    std::vector<std::uint8_t> setAside;
    bool mixed = false;
    bool maybeCopy = false;
    std::optional<TimePoint> wholeAt;
    std::size_t known = 0;  // the first bytes of the buffer that are no whole answer yet
    int total = 0;
    const auto equal = [](std::span<const std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    const auto handOn = [&](const std::vector<std::uint8_t>& frame) {
        std::copy(frame.begin(), frame.end(), answer.begin());
        received = static_cast<int>(frame.size());
    };
    while (true) {
        const auto quietWanted = maybeCopy ? InterFrameTime() + CopyWatchTime() : InterFrameTime();
        switch (WaitToRead(wholeAt ? *wholeAt + quietWanted : deadline)) {
        case SerialBackend::WaitResult::Aborted: return kClosedOrAborted;
        case SerialBackend::WaitResult::TimedOut:
            if (!wholeAt) {
                if (setAside.empty()) return kTimeout;
                handOn(setAside);
                return kOk;
            }
            if (!mixed || resend) {
                handOn(held);
                // What the device took to begin its answer: the time to the answer's end less its bytes' time
                // on the line.
                const auto lineTime = std::chrono::microseconds(
                    static_cast<std::int64_t>(static_cast<double>(held.size()) * m_charTimeMs * 1000.0));
                const auto took = std::chrono::duration_cast<std::chrono::microseconds>(m_lastByteAt - m_sentAt);
                m_longestThinkTime = std::max(m_longestThinkTime, took - lineTime);
                m_lastAnswer = std::move(held);
                return kOk;
            }
            held.clear();
            mixed = false;
            maybeCopy = false;
            wholeAt.reset();
            continue;
        case SerialBackend::WaitResult::Failed: return kLineError;
        case SerialBackend::WaitResult::HungUp: return LineWentAway();
        case SerialBackend::WaitResult::Ready: break;
        }
        const std::size_t room = answer.size() - static_cast<std::size_t>(received);
        if (room == 0) return kRunaway;
        const long n = m_backend.Read(m_handle, answer.data() + received,
                                      std::min<std::size_t>(room, kReadChunk));
        // A line that says it can be read and gives nothing has hung up; waiting on it again would only
        // spin.
        if (n == 0 || n == SerialBackend::kGone) return LineWentAway();
        if (n < 0) return kLineError;
        received += static_cast<int>(n);
        total += static_cast<int>(n);
        m_lastByteAt = Clock::now();
        deadline = m_lastByteAt + std::chrono::milliseconds(m_answerTimeoutMs);
        wholeAt.reset();

        // The shortest answer is the end rule's to know (a Modbus answer has at least five bytes).
        if (total > kMaxAnswerBytes) return kRunaway;
        const auto bytes = [&] { return answer.first(static_cast<std::size_t>(received)); };
        while (const std::size_t length = WholeAnswerLength(bytes(), known, endRule)) {
            const auto frame = answer.first(length);
            if (!mayAnswer || mayAnswer(frame)) {
                const bool sameAsHeld = equal(frame, held);
                mixed = !held.empty() && !sameAsHeld && !maybeCopy;
                held.assign(frame.begin(), frame.end());
                maybeCopy = !resend && equal(frame, m_lastAnswer);
            } else {
                setAside.assign(frame.begin(), frame.end());
            }
            std::copy(answer.begin() + static_cast<std::ptrdiff_t>(length), answer.begin() + received, answer.begin());
            received -= static_cast<int>(length);
            known = 0;
        }
        known = static_cast<std::size_t>(received);
        if (!held.empty() && received == 0) {
            wholeAt = m_lastByteAt;
            continue;
        }
        // A break, framing, parity or overrun error spoils the answer; a resend is quicker than the
        // time-out. Drivers without error counts leave it to the CRC.
        if (CountersMoved(m_countersAtStart, m_backend.Counters(m_handle))) return kLineError;
    }
}

int Sio::Transact(std::span<const std::uint8_t> request, std::span<std::uint8_t> answer, int& received,
                  AnswerEndRule endRule, const AnswerFilter& mayAnswer) {
    received = 0;
    if (!IsOpen()) return kClosedOrAborted;
    // A line that went away is opened again by its name before anything is sent; while it stays away, the
    // transfer is a line error without a wait.
    if (m_gone && !Reopen()) return kLineError;
    std::fill_n(answer.begin(), std::min<std::size_t>(answer.size(), kReadChunk), 0);
    m_protocolMode = ProtocolMode::ModbusRtu;

    // The same bytes again are a resend: a late answer to the first sending answers it as well. Any other
    // request waits until the unanswered sendings before it can no longer be answered, so that no late
    // answer is ever taken for it.
    const bool resend = std::equal(request.begin(), request.end(), m_lastRequest.begin(), m_lastRequest.end());
    if (!resend && m_lateUntil) {
        // A stop or a line error during the watch leaves it to the next request: the answer may still come.
        if (const int dropped = DropUntil(*m_lateUntil); dropped != kOk) return dropped;
        m_lateUntil.reset();
    }
    if (const int quiet = WaitForQuietLine(); quiet != kOk) return quiet;
    m_lastRequest.assign(request.begin(), request.end());
    m_countersAtStart = m_backend.Counters(m_handle);

    const TimePoint writeStart = Clock::now();
    const int written = m_autoConverter ? WriteAutomatic(request) : WriteSemiAutomatic(request);
    // The bytes are handed over at once; they have left the line a character time each later.
    const auto lineTime = std::chrono::microseconds(static_cast<std::int64_t>(request.size() * m_charTimeMs * 1000.0));
    m_sentAt = std::max(writeStart + lineTime, Clock::now());
    if (written != kOk) return written;
    const int result = CollectAnswer(answer, received, endRule, resend, mayAnswer);
    // Once a sending went unanswered, every sending of the request may still be answered, whichever of
    // them the answer that came belonged to.
    if (result == kTimeout || (resend && m_lateUntil)) m_lateUntil = m_sentAt + LateAnswerTime();
    return result;
}

void Sio::DropWaitingBytes(TimePoint limit) {
    // Read rather than flushed: their arrival restarts the quiet. A device that never stops sending is
    // left at the limit.
    std::array<std::uint8_t, kReadChunk> scrap;
    while (Clock::now() < limit && m_backend.Read(m_handle, scrap.data(), scrap.size()) > 0) m_lastByteAt = Clock::now();
}

int Sio::DropUntil(TimePoint until) {
    while (true) {
        DropWaitingBytes(until);
        if (Clock::now() >= until) return kOk;
        switch (WaitToRead(until)) {
        case SerialBackend::WaitResult::Aborted: return kClosedOrAborted;
        case SerialBackend::WaitResult::Failed: return kLineError;
        case SerialBackend::WaitResult::HungUp: return LineWentAway();
        case SerialBackend::WaitResult::TimedOut: return kOk;
        case SerialBackend::WaitResult::Ready: break;
        }
    }
}

int Sio::WaitForQuietLine() {
    // Bytes on the line before a request are the rest of a broken answer or one that ran away: they are
    // read and dropped until the line has been quiet for the time between two frames since the last byte
    // received or sent. A line that never falls quiet is left after one more answer time-out.
    const auto limit = Clock::now() + InterFrameTime() + std::chrono::milliseconds(m_answerTimeoutMs);
    while (true) {
        DropWaitingBytes(limit);
        const auto quietAt = std::min(std::max(m_lastByteAt, m_sentAt) + InterFrameTime(), limit);
        if (Clock::now() >= quietAt) return kOk;
        switch (WaitToRead(quietAt)) {
        case SerialBackend::WaitResult::Aborted: return kClosedOrAborted;
        case SerialBackend::WaitResult::Failed: return kLineError;
        case SerialBackend::WaitResult::HungUp: return LineWentAway();
        case SerialBackend::WaitResult::TimedOut:
        case SerialBackend::WaitResult::Ready: break;
        }
    }
}

std::chrono::microseconds Sio::InterFrameTime() const {
    const auto frameGap = std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(3500.0 * m_charTimeMs)));
    return std::max(frameGap, std::chrono::microseconds(1750));
}

std::chrono::microseconds Sio::CopyWatchTime() const {
    // The device sends its copy first and only then begins this answer, after about the time it takes to
    // begin any answer: twice the longest seen, and a frame gap; never more than an answer time-out.
    const auto most = std::max<std::chrono::microseconds>(std::chrono::milliseconds(m_answerTimeoutMs), InterFrameTime());
    return std::min(2 * m_longestThinkTime + InterFrameTime(), most);
}

std::chrono::microseconds Sio::LateAnswerTime() const {
    return std::chrono::milliseconds(5 * static_cast<int>(m_answerTimeoutMs));
}

bool Sio::BusyWaitMs(float ms) {
    Stopwatch watch(true);
    do watch.Now();
    while (watch.ElapsedMs() < ms);
    return true;
}

void Sio::SleepMicroseconds(int microseconds) {
    if (microseconds <= 0) return;
    timespec t{microseconds / 1000000, static_cast<long>(microseconds % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) != 0) {
    }
}

int Sio::Reconfigure(const SerialBackend::LineSettings& line) {
    if (!m_backend.Configure(m_handle, line)) return -1;
    // The characters now take another time on the line, and the answers with them.
    TimeTheLine(line);
    return 0;
}

int Sio::SetByteSize(int dataBits) {
    if (dataBits < 5 || dataBits > 8) return -2;
    auto s = IsOpen() ? m_backend.ReadSettings(m_handle) : std::nullopt;
    if (!s) return -1;
    s->dataBits = dataBits;
    return Reconfigure(*s);
}

int Sio::SetBaudRate(int baudRate) {
    if (std::find(std::begin(kChangeableBaudRates), std::end(kChangeableBaudRates), baudRate) ==
        std::end(kChangeableBaudRates))
        return -2;
    auto s = IsOpen() ? m_backend.ReadSettings(m_handle) : std::nullopt;
    if (!s) return -1;
    s->baudRate = baudRate;
    return Reconfigure(*s);
}

int Sio::SetStopBits(int stopBitCode) {
    // The line knows one or two stop bits; with five data bits the UART sends the second as a half.
    if (stopBitCode < 1 || stopBitCode > 3) return -2;
    auto s = IsOpen() ? m_backend.ReadSettings(m_handle) : std::nullopt;
    if (!s) return -1;
    s->stopBits = stopBitCode == 1 ? 1 : 2;
    return Reconfigure(*s);
}
