// A module on the line for the wizards' tests: a libmodbus RTU slave on the master side of a
// pseudo-terminal (LibmodbusSlave), so the program's requests go through the real DeviceIO encoding, the
// port and an independent Modbus implementation that refuses what a device refuses (a read of no
// register, a malformed frame). The module's command and value names mostly read as register 0, so reads
// are answered by their shape: the reads of one register with one count take the values scripted for them
// in turn, whatever was written there. Writes are echoed and stored as libmodbus does, unless refused.
//
// Every request is logged as a frame line: seconds since start, "rx", the request's bytes and what it
// asked; then "tx" and what the slave did (the registers it answered, the echo, or the exception), in the
// manner of the emulator's frame log.
#pragma once

#include "LibmodbusSlave.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class ModuleSlave {
public:
    static constexpr int kAddress = 16;

    struct Request {
        int function = 0;
        int address = 0;
        int count = 0;                      // registers asked for or written
        std::vector<std::uint16_t> values;  // written values
        bool operator==(const Request&) const = default;
    };

    explicit ModuleSlave(int masterFd);

    bool IsValid() const { return m_slave.IsValid(); }

    // What the reads of `count` registers at `address` bring from now on, one answer per read in turn; the
    // last one stays, or with `cycle` they begin again (parameters polled in turn that share the shape).
    void AnswerReads(int address, int count, std::vector<std::vector<std::uint16_t>> answers, bool cycle = false);
    // Requests of `function` at `address` are refused (an exception answer) from now on, or answered again.
    void Refuse(int function, int address, bool refuse = true);
    // The reads of that shape are answered this late (the port's answer time-out in the tests is 1 s).
    void DelayReads(int address, int count, int ms);

    std::vector<Request> Requests();
    std::vector<Request> Writes();
    // Waits until at least `count` requests came in all; false after timeoutMs.
    bool WaitForRequests(std::size_t count, int timeoutMs) { return m_slave.WaitForRequests(count, timeoutMs); }
    void ClearRequests() { m_slave.ClearRequests(); }
    // The frame lines so far, and the same written to `path`.
    std::vector<std::string> Log() const;
    bool SaveLog(const std::string& path) const;

    // A single-precision value as the two registers the program writes and reads (high word first).
    static std::vector<std::uint16_t> FloatRegisters(float value);

private:
    struct Shape {
        int address;
        int count;
        auto operator<=>(const Shape&) const = default;
    };
    struct Answers {
        std::deque<std::vector<std::uint16_t>> values;
        bool cycle = false;
    };
    int Script(const LibmodbusSlave::Request& request, std::span<const std::uint8_t> frame,
               LibmodbusSlave::Action action, std::uint16_t* registers);
    void Note(const char* direction, const std::string& text);

    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::map<Shape, Answers> m_answers;
    std::map<Shape, int> m_delays;
    std::map<std::pair<int, int>, bool> m_refusals;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    LibmodbusSlave m_slave;
};

// "function 16 at 0x0000 x2 = 4080 51EC", for the tests' messages.
std::ostream& operator<<(std::ostream& out, const ModuleSlave::Request& request);
