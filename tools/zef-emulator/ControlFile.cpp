/*
 * Turns the text of the control file into a set of conditions. Refresh compares the whole text
 * with that of the last look and, if it differs, starts again from the baseline and applies the
 * lines in order through ApplyLine. A deleted line thus falls back to the baseline, and of a
 * repeated key the last valid value holds. A line that cannot be applied becomes a warning and
 * does not stop the others.
 */
#include "ControlFile.h"

#include <fstream>
#include <sstream>

#include "NumberText.h"

namespace ZefEmulator {

namespace {

// The carriage return is in the set so that lines ending in CR LF read like the others.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// False means an unknown key, or a value that does not parse or is out of range; c is then
// unchanged.
bool ApplyLine(const std::string& key, const std::string& value, Conditions& c) {
    if (key == "fault") {
        const auto fault = ParseFault(value);
        if (fault) c.faults.fault = *fault;
        return fault.has_value();
    }
    if (key == "late-requests") {
        const auto numbers = ParseRequestNumbers(value);
        if (numbers) c.faults.lateRequests = *numbers;
        return numbers.has_value();
    }
    if (key == "late-ms" || key == "copy-ms") {
        const auto range = ParseMsRange(value, 600000);
        if (range) (key == "late-ms" ? c.faults.late : c.faults.copy) = *range;
        return range.has_value();
    }
    if (key == "schedule-faults") {
        const auto faults = ParseFaultList(value);
        if (faults) c.faults.scheduled = *faults;
        return faults.has_value();
    }
    // Temperature and humidity do not depend on this result: their branches parse the text again
    // as a double.
    const auto number = ParseNumber<int>(value);
    if (key == "fault-count" && number && *number >= 0) c.faults.count = *number;
    else if (key == "replug-ms" && number && *number >= 0) c.faults.replugMs = *number;
    else if (key == "schedule-percent" && number && *number >= 0 && *number <= 100) c.faults.schedulePercent = *number;
    else if (key == "exception-code" && number && *number >= 1 && *number <= 255) c.faults.exceptionCode = *number;
    else if (key == "garbage-bytes" && number && *number >= 0 && *number <= 300) c.faults.garbageBytes = *number;
    else if (key == "temperature" && ParseNumber<double>(value)) c.temperature = *ParseNumber<double>(value);
    else if (key == "humidity" && ParseNumber<double>(value)) c.humidity = *ParseNumber<double>(value);
    else return false;
    return true;
}

}  // namespace

bool ControlFile::Refresh(const Conditions& baseline, Conditions& current, std::vector<std::string>& warnings) {
    std::ifstream file(m_path, std::ios::binary);
    std::ostringstream content;
    if (file) content << file.rdbuf();
    const std::string text = content.str();
    // A missing file reads as an empty text. m_read makes the first look count as a change even
    // then, and a file that disappears later brings the baseline back.
    if (m_read && text == m_lastText) return false;
    m_read = true;
    m_lastText = text;

    current = baseline;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const auto split = line.find_first_of(" \t=");
        const std::string key = Trim(line.substr(0, split));
        std::string value = split == std::string::npos ? "" : Trim(line.substr(split));
        // "late-ms = 50" is split at the first blank, which leaves "= 50" here; without this step
        // the equals sign would stay in the value.
        if (!value.empty() && value[0] == '=') value = Trim(value.substr(1));
        if (!ApplyLine(key, value, current)) {
            warnings.push_back(m_path + ":" + Decimal(number) + ": not understood: " + line);
        }
    }
    return true;
}

}  // namespace ZefEmulator
