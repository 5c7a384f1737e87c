// The ways the device can be made to misbehave, and which request gets which.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace ZefEmulator {

enum class Fault {
    None,
    Silence,       // the request is not heard: no answer, nothing changes
    BadCrc,        // the answer's CRC is spoiled
    OtherAddress,  // the answer comes from another address
    Late,          // the answer comes late
    Garbage,       // random bytes instead of the answer
    Exception,     // an exception answer (the maker's protocol: the network-error answer) instead of doing it
    Twice,         // the answer goes out twice, the copy a while after the first
    Replug,        // the line goes away (the pseudo-terminal is closed) and comes back on a new one
    // The maker's ASCII protocol only:
    NoStart,       // the answer without its '#'
    BadLetter,     // a character of the answer outside the letters of the coding
    Short,         // an answer shorter than its header says
};

// Whether the fault belongs to the maker's ASCII protocol alone.
bool IsKesmarOnly(Fault fault);

std::optional<Fault> ParseFault(std::string_view text);
const char* FaultName(Fault fault);
// Request numbers separated by commas ("7,8"); nothing for an empty list or any other text.
std::optional<std::vector<int>> ParseRequestNumbers(std::string_view text);
// Fault names separated by commas ("silence,late"); nothing for an empty list or an unknown name.
std::optional<std::vector<Fault>> ParseFaultList(std::string_view text);

// Milliseconds from low to high; one number is both ends ("500", "110-660").
struct MsRange {
    int low = 0;
    int high = 0;
    bool operator==(const MsRange&) const = default;
};
std::optional<MsRange> ParseMsRange(std::string_view text, int limit);

struct FaultSettings {
    Fault fault = Fault::None;
    int count = 0;               // how many requests the fault hits; 0: every one
    MsRange late{1000, 1000};    // how late a late answer comes
    int exceptionCode = 6;       // server busy
    int garbageBytes = 0;        // 0: as many as the answer has
    MsRange copy{1, 120};        // how long after the answer its copy follows
    int replugMs = 100;          // how long the line stays away
    // Requests (numbered from 1 in the order the device takes them) whose answers come late, whatever the
    // fault above; a master that takes a late answer for the next one shows it.
    std::vector<int> lateRequests;
    // The seeded schedule: this share (percent) of the requests that nothing above hits takes one of these
    // faults, drawn at random.
    int schedulePercent = 0;
    std::vector<Fault> scheduled;

    bool operator==(const FaultSettings&) const = default;
};

// A fault for one request, with how late its answer comes or how long after it the copy follows.
struct FaultHit {
    Fault fault = Fault::None;
    int lateMs = 0;
    int copyMs = 0;
};

class FaultPlan {
public:
    // The seed of the schedule: the same seed hits the same requests with the same faults.
    explicit FaultPlan(std::uint32_t scheduleSeed = 1) : m_random(scheduleSeed) {}
    // Starts the count afresh.
    void Set(const FaultSettings& settings);
    const FaultSettings& Settings() const { return m_settings; }
    // Unplugged overrides every other fault (a signal toggles it).
    void SetUnplugged(bool unplugged) { m_unplugged = unplugged; }
    bool Unplugged() const { return m_unplugged; }
    // The first `requests` requests are answered as if there were no fault; the fault and its count
    // begin after them (a device that falls silent in the middle of a read).
    void SpareFirst(int requests) { m_spared = requests; }
    // The fault that hits the next request.
    FaultHit Next();

private:
    Fault Planned();
    FaultHit With(Fault fault);
    int Draw(const MsRange& range);

    FaultSettings m_settings;
    int m_remaining = 0;
    // Requests taken since the start; a change of the settings does not renumber them.
    int m_taken = 0;
    bool m_unplugged = false;
    int m_spared = 0;
    std::mt19937 m_random;
};

}  // namespace ZefEmulator
