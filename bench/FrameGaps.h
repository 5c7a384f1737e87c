// The silences between an answer and the next request, as zef-emulator's frame log shows them: a "tx"
// line is written when the answer's last byte has crossed the line, an "rx" line when the request's last
// byte has, so the request's own time on the line is taken off.
#pragma once

#include <string>
#include <vector>

struct FrameGaps {
    int count = 0;
    double medianMs = 0;
    double leastMs = 0;
};

// The gaps of the log's answer/request pairs from line `from` on; `charMs` is the emulator's time of one
// character at the line's rate. Requests the emulator ignored are no pair.
FrameGaps MeasureFrameGaps(const std::vector<std::string>& logLines, double charMs, std::size_t from = 0);
