/*
 * Plays a ZEF device on a pseudo-terminal, driven by one ppoll loop in Run. Bytes from the line
 * become frames, frames become requests with a due time, and a due request is checked, perhaps
 * given a fault, and answered into a queue that Pump writes out as time allows. The device's
 * active line settings decide the address and the character time, and a write that changes them
 * takes effect after its answer has gone out. While the line is unplugged m_port is null, and Run
 * then handles just signals and the line's return.
 */
#include "Emulator.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <thread>

#include "NumberText.h"

namespace ZefEmulator {

namespace {

// Modbus sends the high byte of a register first. The caller makes sure that at + 1 lies within
// the frame.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); }

// The Modbus CRC, for answers whose address a fault changes.
uint16_t Crc16(const uint8_t* data, size_t size) {
    // The Modbus start value. The CRC register shifts to the right, so the polynomial 0x8005
    // appears below with its bits reversed, as 0xA001.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

void SetCrc(std::vector<uint8_t>& frame) {
    if (frame.size() < 2) return;
    const uint16_t crc = Crc16(frame.data(), frame.size() - 2);
    // Unlike the registers, the CRC goes over the line low byte first.
    frame[frame.size() - 2] = uint8_t(crc & 0xFF);
    frame[frame.size() - 1] = uint8_t(crc >> 8);
}

}  // namespace

Emulator::Emulator(EmulatorOptions options)
    : m_options(std::move(options)),
      m_start(Clock::now()),
      m_device(DeviceProfile::ForType(m_options.type), m_options.line,
               ZefDevice::Keys{m_options.applyNumber, m_options.guardWord}),
      m_log(m_start),
      m_faults(m_options.scheduleSeed),
      m_conditions(m_options.conditions),
      m_framer(std::chrono::milliseconds(20)),
      m_lineFreeAt(m_start),
      m_random(m_options.seed) {
    // The rate and the log are checked before the pseudo-terminal is made, so a wrong option
    // throws before a line appears.
    const auto& rates = m_device.Profile().baudRates;
    if (!m_options.anyRate && std::find(rates.begin(), rates.end(), m_options.line.baud) == rates.end()) {
        throw std::runtime_error("--baud " + Decimal(m_options.line.baud) + " is not a rate of " + m_options.type);
    }
    std::string error;
    if (!m_options.logPath.empty() && !m_log.Open(m_options.logPath, error)) throw std::runtime_error(error);
    m_port = std::make_unique<PseudoTerminal>();
    // Kept apart from the port because a replug makes a new pseudo-terminal, whose path may be
    // another.
    m_firstSlavePath = m_port->SlavePath();
    if (!m_options.linkPath.empty() && !m_port->CreateLink(m_options.linkPath, error)) throw std::runtime_error(error);
    if (!m_options.controlPath.empty()) m_control = std::make_unique<ControlFile>(m_options.controlPath);
    if (m_options.protocol == Protocol::Kesmar) {
        m_kesmar = std::make_unique<KesmarResponder>(m_options.addressBits, m_options.commands);
        // A frame of the ASCII protocol ends in a carriage return. Unplug replaces the framer and
        // has to set this byte again.
        m_framer.SetEndByte('\r');
    }
    m_port->SetUp(m_options.line.baud, m_options.line.stopBits);
    m_faults.Set(m_conditions.faults);
    m_faults.SpareFirst(m_options.faultAfter);
    const std::string protocol =
        m_kesmar ? ", the maker's ASCII protocol, " + Decimal(m_options.addressBits) + "-bit addresses" : "";
    m_log.Event("zef-emulator on " + m_port->SlavePath() + ": " + m_options.type +
                (m_device.Profile().IsKnownType() ? "" : " (unknown type, ZEF10 registers)") +
                (m_options.simulateTiming ? ", line timing simulated" : "") + protocol);
    // Reads the control file once before the first request, so its sensor values hold from the
    // start. Activate then replaces the framer's provisional 20 ms gap with the one for the real
    // rate.
    RefreshConditions();
    Activate(m_options.line);
}

// Follows the device's active rate, so it changes with Activate. Ten bits at 9600 baud give
// 10000000 / 9600 = 1041 microseconds, rounded down. The rate must not be zero.
Micros Emulator::CharTime() const {
    return Micros(int64_t(m_options.charBits) * 1000000 / m_device.Active().baud);
}

void Emulator::Activate(const LineSettings& settings) {
    // The device comes first because CharTime() divides by its active rate. With 10-bit
    // characters, four of them last 33 ms at 1200 baud; at 9600 they last about 4 ms and the floor
    // of 20 ms applies.
    m_device.Activate(settings);
    // Silence that ends a frame of unknown length: a few character times, not less than the scheduler's
    // jitter between the bytes of a program that writes one byte at a time.
    m_framer.SetGap(std::max<Clock::duration>(CharTime() * 4, std::chrono::milliseconds(20)));
    m_log.Event("working with " + settings.Describe());
}

void Emulator::RefreshConditions() {
    if (m_control) {
        std::vector<std::string> warnings;
        if (m_control->Refresh(m_options.conditions, m_conditions, warnings)) {
            for (const auto& w : warnings) m_log.Event(w);
            // A change of temperature or humidity alone does not set the faults anew.
            if (!(m_conditions.faults == m_faults.Settings())) {
                m_faults.Set(m_conditions.faults);
                m_log.Event(std::string("fault ") + FaultName(m_conditions.faults.fault) +
                            (m_conditions.faults.count ? " for " + Decimal(m_conditions.faults.count) + " requests" : ""));
            }
        }
    }
    // Done on each call, with or without a control file, so the command line's sensor values reach
    // the device too.
    m_device.SetSensors(m_conditions.temperature, m_conditions.humidity);
}

// Ends after a signal other than SIGUSR1 and SIGUSR2. Both signalFd and the port's master have to
// be non-blocking, because they are read until nothing is left.
int Emulator::Run(int signalFd) {
    bool stop = false;
    while (!stop) {
        const auto deadline = NextDeadline();
        timespec timeout{};
        timespec* wait = nullptr;
        if (deadline) {
            // A deadline already past becomes zero, so ppoll just looks and returns. With no
            // deadline at all, wait stays null and ppoll sleeps until a descriptor is ready.
            const auto left = std::max<Clock::duration>(*deadline - Clock::now(), Clock::duration::zero());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = ns / 1000000000;
            timeout.tv_nsec = ns % 1000000000;
            wait = &timeout;
        }
        // While the line is away only the signals are watched (the master's place is taken by nobody).
        pollfd fds[3] = {{m_port ? m_port->MasterFd() : -1, POLLIN, 0}, {signalFd, POLLIN, 0},
                         {m_port ? m_port->WatchFd() : -1, POLLIN, 0}};
        // ppoll passes over a negative descriptor, so -1 can stand for an absent port and the
        // indexes stay the same.
        const int ready = ppoll(fds, 3, wait, nullptr);
        // An interrupted wait is no error: with ready at -1 the descriptor branches are skipped
        // and the work that depends on time still runs.
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
        const auto now = Clock::now();
        if (!m_port) {
            if (ready > 0 && (fds[1].revents & POLLIN)) OnSignal(signalFd, stop);
            if (m_backAt && now >= *m_backAt) PlugBackIn();
            continue;
        }
        // Opens and closes first: a client's open is queued before any byte it writes.
        if (m_port->WatchFd() >= 0) {
            const std::string clients = m_port->TakeClientEvents();
            if (!clients.empty()) m_log.Event(clients);
        }
        if (ready > 0 && (fds[0].revents & POLLIN)) ReadLine(now);
        if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN)) {
            // Not expected while the slave end is held open; never spin on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) OnSignal(signalFd, stop);

        std::vector<ReceivedFrame> frames;
        // Comes after ReadLine, so that bytes already waiting join their frame before the silence
        // is judged.
        m_framer.Expire(Clock::now(), frames);
        TakeFrames(frames, now);
        // The port is tested on each round because a replug fault inside Process takes it away.
        while (m_port && !m_requests.empty() && m_requests.front().due <= Clock::now()) {
            // Taken out of the queue before it is processed: Unplug clears the queue while Process
            // still holds a reference to the request.
            const Request request = std::move(m_requests.front());
            m_requests.pop_front();
            Process(request, Clock::now());
        }
        if (m_port) Pump(Clock::now());
    }
    return 0;
}

void Emulator::ReadLine(Clock::time_point now) {
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = read(m_port->MasterFd(), buffer, sizeof buffer);
        // Nothing left to read and an error end the loop alike; the bytes read in one pass all
        // carry the same time.
        if (n <= 0) break;
        std::vector<ReceivedFrame> frames;
        m_framer.Feed(buffer, size_t(n), now, frames);
        TakeFrames(frames, now);
    }
}

void Emulator::TakeFrames(std::vector<ReceivedFrame>& frames, Clock::time_point now) {
    for (auto& f : frames) {
        // With timing, the device has the frame once its last byte could have crossed the line.
        const auto length = Micros(CharTime().count() * int64_t(f.bytes.size()));
        // Eight bytes of 1041 microseconds each are complete 8328 microseconds after the first
        // one. If the framer closed the frame later than that, now is the greater and counts.
        const auto due = m_options.simulateTiming ? std::max(now, f.first + length) : now;
        m_requests.push_back({std::move(f.bytes), due});
    }
}

void Emulator::OnSignal(int signalFd, bool& stop) {
    signalfd_siginfo info{};
    // One wakeup may stand for several signals, so records are read until no whole one comes.
    while (read(signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
        switch (info.ssi_signo) {
            case SIGUSR1:
                m_faults.SetUnplugged(!m_faults.Unplugged());
                m_log.Event(m_faults.Unplugged() ? "unplugged (SIGUSR1)" : "plugged in (SIGUSR1)");
                break;
            case SIGUSR2:
                m_faults.SetUnplugged(false);
                // The control file is compared with these settings just when its text changes, so
                // the faults stay cleared until somebody edits it.
                m_faults.Set(FaultSettings{});
                m_log.Event("faults cleared (SIGUSR2)");
                break;
            default:
                stop = true;
                break;
        }
    }
}

// An empty result means that the request can be heard: the check is off, the format cannot be
// told, or speed, stop bits and 8N all agree. Otherwise it is the reason for the log. Needs the
// port to be present.
std::optional<std::string> Emulator::LineMismatch() const {
    if (!m_options.checkLineFormat) return std::nullopt;
    const auto format = m_port->CurrentFormat();
    if (!format) return std::nullopt;
    const LineSettings& active = m_device.Active();
    if (format->baud == active.baud && format->stopBits == active.stopBits && format->eightBitsNoParity) {
        return std::nullopt;
    }
    return "not heard: line set to " + (format->baud ? Decimal(format->baud) : std::string("?")) + " baud, " +
           (format->eightBitsNoParity ? "8N" : "not 8N") + Decimal(format->stopBits) + ", device at " +
           Decimal(active.baud) + " baud, 8N" + Decimal(active.stopBits);
}

// The order of the checks decides what counts for the faults. A request that is not heard, is
// meant for another address, has a bad CRC or is incomplete is logged and dropped before
// m_faults.Next(), so fault counts and schedules advance with whole requests to this device.
void Emulator::Process(const Request& request, Clock::time_point now) {
    RefreshConditions();
    const auto& frame = request.frame;
    if (const auto mismatch = LineMismatch()) {
        m_log.Frame("rx", frame, *mismatch);
        return;
    }
    if (m_kesmar) {
        ProcessKesmar(request, now);
        return;
    }
    const int address = m_device.Active().address;
    // Address 0 is the Modbus broadcast: it is carried out like a request to this device, but its
    // answer is discarded further down.
    if (frame.empty() || (frame[0] != address && frame[0] != 0)) {
        m_log.Frame("rx", frame, frame.empty() ? "ignored: empty" : "ignored: for address " + Decimal(frame[0]));
        return;
    }
    const auto received = m_responder.Receive(frame, address);
    if (received.status != ModbusResponder::Status::Request) {
        m_log.Frame("rx", frame, received.status == ModbusResponder::Status::BadCrc ? "ignored: bad CRC"
                                                                                   : "ignored: incomplete frame");
        return;
    }
    const FaultHit hit = m_faults.Next();
    const Fault fault = hit.fault;
    if (fault == Fault::Silence) {
        m_log.Frame("rx", frame, m_faults.Unplugged() ? "not answered: unplugged" : "not answered: fault silence");
        return;
    }
    if (fault == Fault::Replug) {
        m_log.Frame("rx", frame, "not answered: fault replug");
        Unplug(now);
        return;
    }
    std::string note;
    std::optional<LineSettings> then;
    std::vector<uint8_t> answer;
    if (fault == Fault::Exception) {
        // Respond is passed over, so a write met by this fault changes nothing in the device.
        answer = m_responder.ReplyException(received.request, m_conditions.faults.exceptionCode);
        note = "fault exception " + Decimal(m_conditions.faults.exceptionCode);
    } else {
        answer = Respond(received.request, note, then);
    }
    const bool broadcast = received.request[0] == 0;
    if (broadcast) {
        // The write has already been carried out. The empty answer is still queued, because it
        // carries the change of line settings that Finish applies.
        answer.clear();
        note += note.empty() ? "broadcast" : "; broadcast";
    }
    m_log.Frame("rx", frame, note);
    Clock::duration delay = std::chrono::milliseconds(m_options.answerDelayMs);
    std::string answerNote;
    // Spoil touches the first and last bytes, which an empty answer does not have.
    if (!answer.empty()) Spoil(hit, answer, delay, answerNote);
    Send(hit, std::move(answer), std::max(request.due, now) + delay, answerNote, then);
}

// The counterpart of Process for the ASCII protocol, with the same rule: a frame that does not
// decode or is for another address leaves before m_faults.Next().
void Emulator::ProcessKesmar(const Request& request, Clock::time_point now) {
    KesmarFrame frame;
    const KesmarDecode decoded = m_kesmar->Decode(request.frame, frame);
    if (decoded != KesmarDecode::Ok) {
        m_log.Frame("rx", request.frame, std::string("ignored: ") + KesmarDecodeName(decoded));
        return;
    }
    if (frame.address != m_device.Active().address) {
        m_log.Frame("rx", request.frame, "ignored: for address " + Decimal(frame.address));
        return;
    }
    const FaultHit hit = m_faults.Next();
    const Fault fault = hit.fault;
    if (fault == Fault::Silence) {
        m_log.Frame("rx", request.frame,
                    m_faults.Unplugged() ? "not answered: unplugged" : "not answered: fault silence");
        return;
    }
    if (fault == Fault::Replug) {
        m_log.Frame("rx", request.frame, "not answered: fault replug");
        Unplug(now);
        return;
    }
    std::string note;
    std::string answerNote;
    std::vector<uint8_t> answer =
        m_kesmar->Answer(frame, fault, m_conditions.faults.exceptionCode, note, answerNote);
    m_log.Frame("rx", request.frame, note);
    // Unlike on the Modbus path, no change of line settings waits for the answer here, so an empty
    // one need not be queued.
    if (answer.empty()) return;
    Clock::duration delay = std::chrono::milliseconds(m_options.answerDelayMs);
    // The frame's own faults are the responder's; what happens on the line is the pump's, as for Modbus.
    if (fault == Fault::Late || fault == Fault::Garbage) Spoil(hit, answer, delay, answerNote);
    // A doubled answer needs nothing from Spoil: Send makes the copy itself, from hit.
    Send(hit, std::move(answer), std::max(request.due, now) + delay, answerNote, std::nullopt);
}

// Puts a request to the device's own rules first and hands it to libmodbus, which works on the
// register mapping, if they raise no objection. A refusal comes back as an exception answer. After
// an accepted write AfterWrite supplies the note and, in then, any line settings to switch to once
// the answer is out.
std::vector<uint8_t> Emulator::Respond(const std::vector<uint8_t>& request, std::string& note,
                                       std::optional<LineSettings>& then) {
    const uint8_t function = request[1];
    const size_t size = request.size();
    int code = 0;
    uint16_t start = 0;
    int count = 0;
    bool write = false;
    if ((function == 3 || function == 6) && size == 8) {
        // Both functions take 8 bytes: address, function, two words and the CRC.
        start = Word(request, 2);
        if (function == 3) {
            count = Word(request, 4);
            code = m_device.CheckRead(start, count);
        } else {
            count = 1;
            write = true;
            code = m_device.CheckWrite(start, {Word(request, 4)});
        }
    } else if (function == 16 && size >= 9 && size == 9 + size_t(request[6])) {
        // The size is tested before request[6] is read, which keeps the index in range. Seven
        // bytes of head and two of CRC make the 9: two registers have a byte count of 4 and a
        // frame of 13 bytes.
        start = Word(request, 2);
        count = Word(request, 4);
        write = true;
        if (request[6] == 2 * count) {  // else libmodbus answers the malformed quantity itself
            std::vector<uint16_t> values;
            for (int i = 0; i < count; ++i) values.push_back(Word(request, 7 + 2 * size_t(i)));
            code = m_device.CheckWrite(start, values);
        }
    } else {
        code = MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
    }
    if (code) {
        note = "exception " + Decimal(code);
        return m_responder.ReplyException(request, code);
    }
    auto answer = m_responder.Reply(request, m_device.Mapping());
    // An exception answer has the top bit of the function set, 0x83 for function 3, and its code
    // in the next byte. libmodbus can still refuse here, and then AfterWrite must not run.
    const bool refused = answer.size() >= 2 && (answer[1] & 0x80);
    if (refused) {
        note = "exception " + Decimal(answer[2]);
    } else if (write) {
        auto effect = m_device.AfterWrite(start, count);
        note = effect.note;
        then = effect.switchTo;
    }
    return answer;
}

void Emulator::Spoil(const FaultHit& hit, std::vector<uint8_t>& answer, Clock::duration& delay, std::string& note) {
    switch (hit.fault) {
        case Fault::BadCrc:
            // XOR with a value other than zero always changes the byte, so the CRC cannot match.
            answer.back() ^= 0x5A;
            note = "fault bad-crc";
            break;
        case Fault::OtherAddress:
            // Stays within 1 to 247 and differs from any address in that range: 1 becomes 2, and
            // 247 becomes 1. The CRC is then made anew, so the address is the one thing wrong with
            // the frame.
            answer[0] = uint8_t(answer[0] % 247 + 1);
            SetCrc(answer);
            note = "fault other-address";
            break;
        case Fault::Late:
            // Added to the answer delay from the options, not put in its place.
            delay += std::chrono::milliseconds(hit.lateMs);
            note = "fault late " + Decimal(hit.lateMs) + " ms";
            break;
        case Fault::Garbage: {
            // Zero means as many bytes as the real answer had.
            const int n = m_conditions.faults.garbageBytes ? m_conditions.faults.garbageBytes : int(answer.size());
            // Drawn as int because the standard does not allow the distribution an 8-bit type.
            std::uniform_int_distribution<int> byte(0, 255);
            answer.resize(size_t(n));
            for (auto& b : answer) b = uint8_t(byte(m_random));
            note = "fault garbage";
            break;
        }
        default:
            break;
    }
}

void Emulator::Queue(std::vector<uint8_t> bytes, Clock::time_point start, std::string note,
                     std::optional<LineSettings> then, Clock::duration afterPrevious) {
    // Answers do not overlap: one asked for at 30 ms while the line is taken until 50 ms starts at
    // 50. Its own length then moves m_lineFreeAt on, by nothing when timing is not simulated.
    start = std::max(start, m_lineFreeAt);
    const auto length = m_options.simulateTiming ? Micros(CharTime().count() * int64_t(bytes.size())) : Micros(0);
    m_lineFreeAt = start + length;
    m_answers.push_back({std::move(bytes), start, 0, std::move(note), then, afterPrevious});
}

void Emulator::Send(const FaultHit& hit, std::vector<uint8_t> answer, Clock::time_point start, std::string note,
                    std::optional<LineSettings> then) {
    // Copied before the answer is moved into the queue.
    std::vector<uint8_t> copy = hit.fault == Fault::Twice ? answer : std::vector<uint8_t>{};
    Queue(std::move(answer), start, note, then);
    if (copy.empty()) return;
    // The device goes on hearing while its copy waits, and answers the next request after it.
    const auto delay = std::chrono::milliseconds(hit.copyMs);
    // Queue has just moved m_lineFreeAt to the end of the first answer, so the pause counts from
    // there. The copy carries no line settings; the first answer has them.
    Queue(std::move(copy), m_lineFreeAt + delay, "fault twice: the copy " + Decimal(hit.copyMs) + " ms after",
          std::nullopt, delay);
}

void Emulator::Unplug(Clock::time_point now) {
    // What the line held goes with it: half-cut requests, answers not yet sent.
    m_port.reset();
    m_requests.clear();
    m_answers.clear();
    // A new framer forgets a half-received frame. The gap is carried over, but the end byte has to
    // be set again. The device itself is not touched and keeps its registers.
    m_framer = RequestFramer(m_framer.Gap());
    if (m_kesmar) m_framer.SetEndByte('\r');
    m_backAt = now + std::chrono::milliseconds(m_conditions.faults.replugMs);
    m_log.Event("the line went away for " + Decimal(m_conditions.faults.replugMs) + " ms");
}

void Emulator::PlugBackIn() {
    m_backAt.reset();
    // The new terminal may have another path, so the link is made again to give clients a steady
    // name. Here a failed link is logged, whereas at the start it throws.
    m_port = std::make_unique<PseudoTerminal>();
    m_port->SetUp(m_device.Active().baud, m_device.Active().stopBits);
    std::string error;
    if (!m_options.linkPath.empty() && !m_port->CreateLink(m_options.linkPath, error)) m_log.Event(error);
    // The dropped answers may have reserved the line far ahead; that no longer counts.
    m_lineFreeAt = Clock::now();
    m_log.Event("the line is back on " + m_port->SlavePath());
}

// Writes as much of the front answer as the time allows and returns; NextDeadline then wakes Run
// for the next byte. The following answer waits until this one is through.
void Emulator::Pump(Clock::time_point now) {
    while (!m_answers.empty()) {
        auto& a = m_answers.front();
        if (now < a.start) return;
        if (!m_port->HasClient() && a.sent < a.bytes.size()) {
            m_log.Frame("tx", a.bytes, "dropped: no client has the line open");
            // Counted as sent, so nothing is written, yet the answer still passes through Finish
            // and a change of line settings takes effect.
            a.sent = a.bytes.size();
        }
        size_t due = a.bytes.size();
        if (m_options.simulateTiming) {
            // A byte is there once its last bit is on the line.
            due = std::min<size_t>(a.bytes.size(), size_t((now - a.start) / CharTime()));
        }
        // Logged as the last byte goes out, so whoever reads that byte finds the line in the log.
        if (due == a.bytes.size() && a.sent < due) LogAnswer(a);
        while (a.sent < due) {
            const ssize_t n = write(m_port->MasterFd(), a.bytes.data() + a.sent, due - a.sent);
            if (n <= 0) {
                // Waiting for a reader would hold up every later answer, so the rest of this one
                // is given up.
                m_log.Event("answer dropped: nobody reads the line");
                a.sent = a.bytes.size();
                due = a.sent;
                break;
            }
            a.sent += size_t(n);
        }
        if (a.sent < a.bytes.size()) return;
        // Comes before pop_front, which destroys the answer that a refers to.
        Finish(a);
        m_answers.pop_front();
        if (!m_answers.empty() && m_answers.front().afterPrevious > Clock::duration{}) {
            Answer& next = m_answers.front();
            // The copy's pause runs from the real end of the answer before it, which can be later
            // than the time planned in Send.
            next.start = std::max(next.start, Clock::now() + next.afterPrevious);
        }
    }
}

void Emulator::LogAnswer(const Answer& answer) { m_log.Frame("tx", answer.bytes, answer.note); }

void Emulator::Finish(Answer& answer) {
    // The client awaits the answer to its write at the old settings, so the switch comes after the
    // last byte. Settings equal to the active ones cause no switch and no log line.
    if (answer.then && !(*answer.then == m_device.Active())) Activate(*answer.then);
}

// The earliest of the framer's silence, the first request and the first answer. The fronts are
// enough because both queues are worked through in order. With the line away, its return is the
// one thing to wait for.
std::optional<Clock::time_point> Emulator::NextDeadline() const {
    if (!m_port) return m_backAt;
    std::optional<Clock::time_point> next = m_framer.Deadline();
    const auto earliest = [&next](Clock::time_point t) {
        if (!next || t < *next) next = t;
    };
    if (!m_requests.empty()) earliest(m_requests.front().due);
    if (!m_answers.empty()) {
        const auto& a = m_answers.front();
        // The next byte is due when its own character time has passed, which matches the rounding
        // down in Pump: with 3 bytes sent, waking before the fourth character time ends would
        // write nothing.
        earliest(m_options.simulateTiming ? a.start + CharTime() * int64_t(a.sent + 1) : a.start);
    }
    return next;
}

}  // namespace ZefEmulator
