// A file through which a running test changes the device's behaviour: faults and the sensor values.
// It is read again before every request, so a change written (and closed) before a request is in force
// for that request. Lines are "key value" or "key=value"; "#" starts a comment. Keys: fault, fault-count,
// late-ms, late-requests, exception-code, garbage-bytes, copy-ms, replug-ms, schedule-percent,
// schedule-faults, temperature, humidity. A key that the file does not name keeps its value from the
// command line.
#pragma once

#include <string>
#include <vector>

#include "Faults.h"

namespace ZefEmulator {

struct Conditions {
    FaultSettings faults;
    double temperature = 24.8;
    double humidity = 45.5;
};

class ControlFile {
public:
    explicit ControlFile(std::string path) : m_path(std::move(path)) {}

    // True when the file's text changed since the last look; then current is the baseline with the
    // file's values over it, and warnings name the lines that were not understood.
    bool Refresh(const Conditions& baseline, Conditions& current, std::vector<std::string>& warnings);

private:
    std::string m_path;
    std::string m_lastText;
    bool m_read = false;
};

}  // namespace ZefEmulator
