/*
 * Turns fault names, request numbers and millisecond ranges from text into values, and decides
 * which fault hits each request. The parsers return nothing on bad text, so a caller never gets
 * half a list. FaultPlan keeps the running state: Next numbers the request, Planned picks its
 * fault from the settings, and With adds the random delay that Late and Twice need. Next must be
 * called once per request, since each call moves the counters.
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
    {Fault::Exception, "exception"}, {Fault::Twice, "twice"}, {Fault::Replug, "replug"},
    {Fault::NoStart, "no-start"}, {Fault::BadLetter, "bad-letter"}, {Fault::Short, "short"},
};

// Items separated by commas, each read by `parse`; nothing for an empty list or an item it refuses.
template <typename T, typename Parse>
std::optional<std::vector<T>> ParseList(std::string_view text, Parse parse) {
    std::vector<T> items;
    while (true) {
        const auto comma = text.find(',');
        // Without a comma, substr takes the whole rest. An empty text or a trailing comma yields
        // an empty item, which both parsers used here refuse.
        const auto item = parse(text.substr(0, comma));
        if (!item) return std::nullopt;
        items.push_back(*item);
        if (comma == std::string_view::npos) return items;
        text.remove_prefix(comma + 1);
    }
}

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
    return ParseList<int>(text, [](std::string_view item) -> std::optional<int> {
        const auto number = ParseNumber<int>(item);
        if (!number || *number < 1) return std::nullopt;
        return number;
    });
}

std::optional<std::vector<Fault>> ParseFaultList(std::string_view text) {
    return ParseList<Fault>(text, [](std::string_view item) { return ParseFault(item); });
}

std::optional<MsRange> ParseMsRange(std::string_view text, int limit) {
    const auto dash = text.find('-');
    const auto low = ParseNumber<int>(text.substr(0, dash));
    // "110-660" gives 110 and 660, "500" gives 500 twice; "-5" fails because the text before its
    // dash is empty.
    const auto high = dash == std::string_view::npos ? low : ParseNumber<int>(text.substr(dash + 1));
    if (!low || !high || *low < 0 || *high < *low || *high > limit) return std::nullopt;
    return MsRange{*low, *high};
}

bool IsKesmarOnly(Fault fault) {
    return fault == Fault::NoStart || fault == Fault::BadLetter || fault == Fault::Short;
}

// Only the hit count restarts; request numbering, spared requests and the random sequence carry
// on.
void FaultPlan::Set(const FaultSettings& settings) {
    m_settings = settings;
    m_remaining = settings.count;
}

int FaultPlan::Draw(const MsRange& range) {
    return std::uniform_int_distribution<int>(range.low, range.high)(m_random);
}

FaultHit FaultPlan::With(Fault fault) {
    FaultHit hit{fault};
    if (fault == Fault::Late) hit.lateMs = Draw(m_settings.late);
    if (fault == Fault::Twice) hit.copyMs = Draw(m_settings.copy);
    return hit;
}

FaultHit FaultPlan::Next() {
    // Counted even while unplugged, so late request numbers keep their meaning; the spared and
    // remaining counts stand still meanwhile.
    ++m_taken;
    if (m_unplugged) return {Fault::Silence};
    return With(Planned());
}

// With 2 spared, late request 2 and a fault of count 1, request 1 gets None, 2 Late, 3 the fault,
// and 4 falls to the schedule.
Fault FaultPlan::Planned() {
    // A late request still counts among the spared ones, so both options number the same requests.
    const bool spared = m_spared > 0;
    if (spared) --m_spared;
    const auto& late = m_settings.lateRequests;
    if (std::find(late.begin(), late.end(), m_taken) != late.end()) return Fault::Late;
    if (spared) return Fault::None;
    if (m_settings.fault != Fault::None) {
        // A count of 0 never runs out, so the schedule below is not reached.
        if (m_settings.count == 0) return m_settings.fault;
        if (m_remaining > 0) {
            --m_remaining;
            return m_settings.fault;
        }
    }
    const auto& scheduled = m_settings.scheduled;
    if (m_settings.schedulePercent <= 0 || scheduled.empty()) return Fault::None;
    // Both draws are made for every request, so a schedule's faults do not shift when its rate changes.
    const int roll = std::uniform_int_distribution<int>(0, 99)(m_random);
    const auto pick = std::uniform_int_distribution<std::size_t>(0, scheduled.size() - 1)(m_random);
    // At 30 percent, rolls 0 to 29 hit; a fault listed twice is picked twice as often.
    return roll < m_settings.schedulePercent ? scheduled[pick] : Fault::None;
}

}  // namespace ZefEmulator
