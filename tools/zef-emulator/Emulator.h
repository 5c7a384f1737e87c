// The emulator's loop: bytes from the pseudo-terminal are cut into frames, each frame is checked against
// the line format, the address and the fault plan, answered through libmodbus from the device's register
// image (or, in the maker's ASCII protocol, from the command courses), and the answer is written back,
// byte by byte at the line's pace when timing is simulated.
// Single-threaded: one poll over the pty, the signals and the next deadline.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Clock.h"
#include "ControlFile.h"
#include "EmulatorOptions.h"
#include "Faults.h"
#include "FrameLog.h"
#include "KesmarResponder.h"
#include "ModbusResponder.h"
#include "PseudoTerminal.h"
#include "RequestFramer.h"
#include "ZefDevice.h"

namespace ZefEmulator {

class Emulator {
public:
    // Throws std::runtime_error with a message for the user.
    explicit Emulator(EmulatorOptions options);
    // The slave end the device started on (a replugged line comes back on another; the link follows it).
    const std::string& SlavePath() const { return m_firstSlavePath; }
    // Until SIGTERM, SIGINT or SIGHUP (which the caller has blocked). signalFd: a signalfd for them and
    // SIGUSR1 / SIGUSR2.
    int Run(int signalFd);

private:
    struct Request {
        std::vector<uint8_t> frame;
        Clock::time_point due;  // when the device has the whole frame
    };
    struct Answer {
        std::vector<uint8_t> bytes;
        Clock::time_point start;
        size_t sent = 0;
        std::string note;
        std::optional<LineSettings> then;  // settings to take once the answer is out
        // The silence kept after the answer before it once that has really gone out (a copy's delay): a
        // late wake-up of the emulator must not shorten it.
        Clock::duration afterPrevious{};
    };

    void ReadLine(Clock::time_point now);
    void TakeFrames(std::vector<ReceivedFrame>& frames, Clock::time_point now);
    void OnSignal(int signalFd, bool& stop);
    void Process(const Request& request, Clock::time_point now);
    void ProcessKesmar(const Request& request, Clock::time_point now);
    std::vector<uint8_t> Respond(const std::vector<uint8_t>& request, std::string& note,
                                 std::optional<LineSettings>& then);
    void Spoil(const FaultHit& hit, std::vector<uint8_t>& answer, Clock::duration& delay, std::string& note);
    void Queue(std::vector<uint8_t> bytes, Clock::time_point start, std::string note,
               std::optional<LineSettings> then, Clock::duration afterPrevious = {});
    // The answer on the line, and with the fault twice its copy after it.
    void Send(const FaultHit& hit, std::vector<uint8_t> answer, Clock::time_point start, std::string note,
              std::optional<LineSettings> then);
    // The line goes away as a pulled-out converter does; it comes back on a new pseudo-terminal.
    void Unplug(Clock::time_point now);
    void PlugBackIn();
    void Pump(Clock::time_point now);
    void LogAnswer(const Answer& answer);
    void Finish(Answer& answer);
    std::optional<Clock::time_point> NextDeadline() const;
    std::optional<std::string> LineMismatch() const;
    void RefreshConditions();
    void Activate(const LineSettings& settings);
    Micros CharTime() const;

    EmulatorOptions m_options;
    Clock::time_point m_start;
    std::unique_ptr<PseudoTerminal> m_port;  // null while the line is away
    std::string m_firstSlavePath;
    std::optional<Clock::time_point> m_backAt;  // when a line that went away comes back
    ZefDevice m_device;
    ModbusResponder m_responder;
    std::unique_ptr<KesmarResponder> m_kesmar;  // only in the maker's ASCII protocol
    FrameLog m_log;
    std::unique_ptr<ControlFile> m_control;
    FaultPlan m_faults;
    Conditions m_conditions;
    RequestFramer m_framer;
    std::deque<Request> m_requests;
    std::deque<Answer> m_answers;
    Clock::time_point m_lineFreeAt;  // end of the last queued answer
    std::mt19937 m_random;
};

}  // namespace ZefEmulator
