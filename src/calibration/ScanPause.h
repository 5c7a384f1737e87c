// Holds the polling thread off for as long as it lives: while g_pauseScan is set, ScanThread takes its
// timers without reading. What was there before comes back on every way out of the scope.
#pragma once

#include "link/Device.h"

#include <cstdint>

class ScanPause {
public:
    ScanPause() : m_previous(g_pauseScan.exchange(1)) {}
    ~ScanPause() { g_pauseScan = m_previous; }
    ScanPause(const ScanPause&) = delete;
    ScanPause& operator=(const ScanPause&) = delete;

private:
    std::uint8_t m_previous;
};
