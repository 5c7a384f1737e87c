// The one clock of the emulator: line timing, deadlines and the log's time stamps.
#pragma once

#include <chrono>

namespace ZefEmulator {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

}  // namespace ZefEmulator
