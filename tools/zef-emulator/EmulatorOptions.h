// The command line of zef-emulator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ControlFile.h"
#include "KesmarCommands.h"
#include "LineSettings.h"

namespace ZefEmulator {

enum class Protocol { Modbus, Kesmar };

struct EmulatorOptions {
    std::string type = "zef10";
    Protocol protocol = Protocol::Modbus;
    LineSettings line;
    // The maker's ASCII protocol: 8 or 11 bits of address, and what each command gets.
    int addressBits = 8;
    KesmarCommands commands;
    std::optional<uint16_t> applyNumber;
    std::optional<uint16_t> guardWord;
    std::string linkPath;
    std::string logPath;
    std::string controlPath;
    Conditions conditions;  // faults and sensor values until a control file says otherwise
    int faultAfter = 0;     // requests answered before the fault begins
    bool simulateTiming = false;
    int charBits = 11;
    int answerDelayMs = 0;
    bool checkLineFormat = true;
    // Accept a line rate the device itself does not offer (benchmarks beyond the device's fastest rate).
    bool anyRate = false;
    uint32_t seed = 1;
    // The seed of the fault schedule (--schedule), and whether one was asked for at all.
    uint32_t scheduleSeed = 1;
    bool schedule = false;
    bool schedulePercentGiven = false;

    // Parses argv; on a bad command line returns nullopt with the message in error (empty for --help,
    // with the usage text in error).
    static std::optional<EmulatorOptions> Parse(int argc, char** argv, std::string& error, bool& help);
    static std::string Usage();
};

}  // namespace ZefEmulator
