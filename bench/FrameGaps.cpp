/*
 * Walks the log once, holding the latest answer's time until the next request line uses it up,
 * then sorts the collected gaps for their median and minimum.
 */
#include "FrameGaps.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

double Seconds(const std::string& line) {
    // Stays -1 when no number can be parsed, which the caller's answerEnd >= 0 test treats as no
    // answer.
    double value = -1;
    std::from_chars(line.data(), line.data() + line.find(' '), value);
    return value;
}

// The bytes of a frame line ("0.123456 rx 10 03 00 01 00 03 57 4A ; note").
int ByteCount(const std::string& line, std::size_t at) {
    // Without a note, find gives npos and the count runs to the line's end.
    std::istringstream words(line.substr(at, line.find(';') - at));
    int count = 0;
    for (std::string word; words >> word;) ++count;
    return count;
}

}  // namespace

FrameGaps MeasureFrameGaps(const std::vector<std::string>& logLines, double charMs, std::size_t from) {
    std::vector<double> gaps;
    double answerEnd = -1;
    for (std::size_t i = from; i < logLines.size(); ++i) {
        const std::string& line = logLines[i];
        if (const auto tx = line.find(" tx "); tx != std::string::npos) {
            answerEnd = Seconds(line);
        } else if (const auto rx = line.find(" rx "); rx != std::string::npos) {
            const bool ignored = line.find("; ignored") != std::string::npos;
            if (answerEnd >= 0 && !ignored) {
                // With charMs 1, 8 bytes logged at 0.123456 s began at 0.115456 s.
                const double requestStart = Seconds(line) - ByteCount(line, rx + 4) * charMs / 1000.0;
                gaps.push_back((requestStart - answerEnd) * 1000.0);
            }
            // Cleared after ignored requests too, so a later request is never paired with an older
            // answer.
            answerEnd = -1;
        }
    }
    FrameGaps result;
    result.count = static_cast<int>(gaps.size());
    if (gaps.empty()) return result;
    std::sort(gaps.begin(), gaps.end());
    const std::size_t n = gaps.size();
    result.medianMs = n % 2 ? gaps[n / 2] : (gaps[n / 2 - 1] + gaps[n / 2]) / 2;
    result.leastMs = gaps.front();
    return result;
}
