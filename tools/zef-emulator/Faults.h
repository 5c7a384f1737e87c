// The ways the device can be made to misbehave, and which request gets which.
#pragma once

#include <optional>
#include <string_view>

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

struct FaultSettings {
    Fault fault = Fault::None;
    int count = 0;            // how many requests the fault hits; 0: every one
    int lateMs = 1000;
    int exceptionCode = 6;    // server busy
    int garbageBytes = 0;     // 0: as many as the answer has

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
    // The fault that hits the next request.
    Fault Next();

private:
    FaultSettings m_settings;
    int m_remaining = 0;
    bool m_unplugged = false;
};

}  // namespace ZefEmulator
