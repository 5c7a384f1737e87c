// The ways the device can be made to misbehave, and which request gets which.
#pragma once

#include <optional>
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

struct FaultSettings {
    Fault fault = Fault::None;
    int count = 0;            // how many requests the fault hits; 0: every one
    int lateMs = 1000;
    int exceptionCode = 6;    // server busy
    int garbageBytes = 0;     // 0: as many as the answer has
    // Requests (numbered from 1 in the order the device takes them) whose answers come lateMs late,
    // whatever the fault above; a master that takes a late answer for the next one shows it.
    std::vector<int> lateRequests;

    bool operator==(const FaultSettings&) const = default;
};

class FaultPlan {
public:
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
    Fault Next();

private:
    FaultSettings m_settings;
    int m_remaining = 0;
    // Requests taken since the start; a change of the settings does not renumber them.
    int m_taken = 0;
    bool m_unplugged = false;
    int m_spared = 0;
};

}  // namespace ZefEmulator
