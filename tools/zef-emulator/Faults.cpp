#include "Faults.h"

namespace ZefEmulator {

namespace {

constexpr struct {
    Fault fault;
    const char* name;
} kNames[] = {
    {Fault::None, "none"},       {Fault::Silence, "silence"}, {Fault::BadCrc, "bad-crc"},
    {Fault::OtherAddress, "other-address"}, {Fault::Late, "late"}, {Fault::Garbage, "garbage"},
    {Fault::Exception, "exception"}, {Fault::NoStart, "no-start"}, {Fault::BadLetter, "bad-letter"},
    {Fault::Short, "short"},
};

}  // namespace

std::optional<Fault> ParseFault(std::string_view text) {
    for (const auto& entry : kNames) {
        if (text == entry.name) return entry.fault;
    }
    return std::nullopt;
}

const char* FaultName(Fault fault) {
    for (const auto& entry : kNames) {
        if (entry.fault == fault) return entry.name;
    }
    return "?";
}

bool IsKesmarOnly(Fault fault) {
    return fault == Fault::NoStart || fault == Fault::BadLetter || fault == Fault::Short;
}

void FaultPlan::Set(const FaultSettings& settings) {
    m_settings = settings;
    m_remaining = settings.count;
}

Fault FaultPlan::Next() {
    if (m_unplugged) return Fault::Silence;
    if (m_settings.fault == Fault::None) return Fault::None;
    if (m_settings.count == 0) return m_settings.fault;
    if (m_remaining == 0) return Fault::None;
    --m_remaining;
    return m_settings.fault;
}

}  // namespace ZefEmulator
