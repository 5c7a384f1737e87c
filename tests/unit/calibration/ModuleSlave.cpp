/*
 * Turns a LibmodbusSlave into a module whose answers a test dictates. Two hooks set in the
 * constructor do the work: the filter looks a request up among the refusals, and the script fills
 * the registers a read is answered from and logs each request it gets as an "rx" and a "tx" line.
 * The tests' calls and the hooks share the tables and the log under m_lock, while Requests and
 * Writes read what m_slave recorded and leave that lock alone. Refusals are keyed by function and
 * address, so one refusal covers reads of any count there; answers and delays need the exact
 * count.
 */
#include "ModuleSlave.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

using Action = LibmodbusSlave::Action;

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    // A space, two digits and the terminating null fill the four bytes exactly.
    char byte[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", bytes[i]);
        text += byte;
    }
    return text;
}

// Every word brings its own leading space, so the result can be appended straight after "=" or
// "answer", and a count of 0 adds nothing.
std::string Words(const std::uint16_t* values, std::size_t count) {
    std::string text;
    char word[8];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(word, sizeof word, " %04X", values[i]);
        text += word;
    }
    return text;
}

std::string Asked(const LibmodbusSlave::Request& r) {
    char text[48];
    switch (r.function) {
        case 3: std::snprintf(text, sizeof text, "read 0x%04X x%d", r.address, r.count); break;
        case 6: std::snprintf(text, sizeof text, "write 0x%04X =", r.address); break;
        case 16: std::snprintf(text, sizeof text, "write 0x%04X x%d =", r.address, r.count); break;
        default: std::snprintf(text, sizeof text, "function %d", r.function); break;
    }
    return text + Words(r.values.data(), r.values.size());
}

// libmodbus refuses by itself what no device serves: a read of no register or of more than it may answer.
bool ReadLibmodbusRefuses(const LibmodbusSlave::Request& r) {
    // The sum is one past the last register read, so a read ending exactly on the last register
    // passes. Script relies on this check before it touches registers + address.
    return r.function == 3 && (r.count < 1 || r.count > MODBUS_MAX_READ_REGISTERS ||
                               r.address + r.count > LibmodbusSlave::kRegisters);
}

}  // namespace

// The hooks capture this. m_slave is the last member, so the lock and tables they use exist before
// it and outlive it.
ModuleSlave::ModuleSlave(int masterFd) : m_slave(masterFd, kAddress) {
    m_slave.SetFilter([this](const LibmodbusSlave::Request& r) {
        std::lock_guard lock(m_lock);
        return m_refusals.count({r.function, r.address}) ? Action::Refuse : Action::Answer;
    });
    m_slave.SetScript([this](const LibmodbusSlave::Request& r, std::span<const std::uint8_t> frame, Action action,
                             std::uint16_t* registers) { return Script(r, frame, action, registers); });
}

std::vector<std::uint16_t> ModuleSlave::FloatRegisters(float value) {
    // The bits are copied, not converted: 4.01f is 0x408051EC and gives {0x4080, 0x51EC}.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits)};
}

void ModuleSlave::AnswerReads(int address, int count, std::vector<std::vector<std::uint16_t>> answers, bool cycle) {
    std::lock_guard lock(m_lock);
    // The whole entry is replaced, so answers left over from an earlier call are dropped.
    m_answers[{address, count}] = {{answers.begin(), answers.end()}, cycle};
}

void ModuleSlave::Refuse(int function, int address, bool refuse) {
    std::lock_guard lock(m_lock);
    // The filter only asks whether the key exists, so lifting a refusal must erase it; a stored
    // false would still refuse.
    if (refuse) m_refusals[{function, address}] = true;
    else m_refusals.erase({function, address});
}

void ModuleSlave::DelayReads(int address, int count, int ms) {
    std::lock_guard lock(m_lock);
    m_delays[{address, count}] = ms;
}

std::vector<ModuleSlave::Request> ModuleSlave::Requests() {
    std::vector<Request> requests;
    for (const LibmodbusSlave::Request& r : m_slave.Requests()) requests.push_back({r.function, r.address, r.count, r.values});
    return requests;
}

std::vector<ModuleSlave::Request> ModuleSlave::Writes() {
    std::vector<Request> writes;
    for (const Request& r : Requests())
        if (r.function != 3) writes.push_back(r);
    return writes;
}

std::vector<std::string> ModuleSlave::Log() const {
    std::lock_guard lock(m_lock);
    return m_log;
}

bool ModuleSlave::SaveLog(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    // Log returns a copy, so the lock is not held while the file is written.
    for (const std::string& line : Log()) out << line << '\n';
    return static_cast<bool>(out);
}

// Under the lock.
void ModuleSlave::Note(const char* direction, const std::string& text) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%9.3f %s ", seconds, direction);
    m_log.push_back(stamp + text);
}

int ModuleSlave::Script(const LibmodbusSlave::Request& r, std::span<const std::uint8_t> frame, Action action,
                        std::uint16_t* registers) {
    std::lock_guard lock(m_lock);
    Note("rx", Hex(frame) + " ; " + Asked(r));
    if (action == Action::Refuse) {
        Note("tx", "exception 3");
        return 0;
    }
    if (r.function != 3) {
        Note("tx", "echo");
        return 0;
    }
    if (ReadLibmodbusRefuses(r)) {
        Note("tx", "exception 3 (libmodbus: no such read)");
        return 0;
    }
    const Shape shape{r.address, r.count};
    if (auto a = m_answers.find(shape); a != m_answers.end() && !a->second.values.empty()) {
        auto& answers = a->second.values;
        const std::vector<std::uint16_t> values = answers.front();
        // A scripted answer shorter than the count leaves the remaining registers as they were; a
        // longer one is cut.
        std::copy_n(values.begin(), std::min<std::size_t>(values.size(), r.count), registers + r.address);
        // Appending before removing keeps a cycle whole: {A, B} becomes {B, A}. Without cycle {A,
        // B} becomes {B}, and the size check then keeps B for good.
        if (a->second.cycle) answers.push_back(values);
        if (answers.size() > 1) answers.pop_front();
    }
    Note("tx", "answer" + Words(registers + r.address, static_cast<std::size_t>(r.count)));
    // The delay is looked up whether or not answers are scripted for the shape, but refused reads
    // and writes have returned 0 before this.
    const auto delay = m_delays.find(shape);
    return delay == m_delays.end() ? 0 : delay->second;
}

std::ostream& operator<<(std::ostream& out, const ModuleSlave::Request& request) {
    char head[48];
    std::snprintf(head, sizeof head, "function %d at 0x%04X x%d =", request.function, request.address, request.count);
    return out << head << Words(request.values.data(), request.values.size());
}
