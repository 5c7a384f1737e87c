/*
 * Translates fault names to values and back through one table, and decides for each request which
 * fault it gets. FaultPlan::Next must be called exactly once per request, because every call
 * advances the request number and may use up a spared request or one hit of the count.
 */
#include "Faults.h"

#include <algorithm>

#include "NumberText.h"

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

std::optional<std::vector<int>> ParseRequestNumbers(std::string_view text) {
    std::vector<int> numbers;
    while (true) {
        const auto comma = text.find(',');
        // Without a comma find gives npos, and substr then takes the whole rest.
        const auto number = ParseNumber<int>(text.substr(0, comma));
        if (!number || *number < 1) return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos) return numbers;
        text.remove_prefix(comma + 1);
    }
}

bool IsKesmarOnly(Fault fault) {
    return fault == Fault::NoStart || fault == Fault::BadLetter || fault == Fault::Short;
}

void FaultPlan::Set(const FaultSettings& settings) {
    m_settings = settings;
    m_remaining = settings.count;
}

// With two requests spared and a count of 3, requests 1 and 2 pass, 3 to 5 are hit and later ones
// pass. Late requests and those taken while unplugged leave m_remaining alone.
Fault FaultPlan::Next() {
    ++m_taken;
    if (m_unplugged) return Fault::Silence;
    // A late request still counts among the spared ones, so both options number the same requests.
    const bool spared = m_spared > 0;
    if (spared) --m_spared;
    const auto& late = m_settings.lateRequests;
    if (std::find(late.begin(), late.end(), m_taken) != late.end()) return Fault::Late;
    if (spared) return Fault::None;
    if (m_settings.fault == Fault::None) return Fault::None;
    // Zero means no limit and has to be tested first, since m_remaining is 0 then as well.
    if (m_settings.count == 0) return m_settings.fault;
    if (m_remaining == 0) return Fault::None;
    --m_remaining;
    return m_settings.fault;
}

}  // namespace ZefEmulator
