// The exit-status bits that the causes of a failed run record in AppContext::m_exitStatus, and the
// process exit code made of them: 200 plus the number of the lowest bit set.
//
// Every cause stores its bit over the whole word, except the port opening (which sets or clears only its
// own bit) and a successful connection (which clears only NotRecognised and LineError); so the cause
// recorded last usually decides the code.
#pragma once

#include <cstdint>

namespace ExitStatus {

inline constexpr std::uint32_t WriteFileMissing = 0x01;   // 200: the file of "write" is missing or empty
inline constexpr std::uint32_t PortNotOpened = 0x02;      // 201
inline constexpr std::uint32_t NoAnswer = 0x04;           // 202: five failed writes in a row, or a time-out
                                                          //      of the maker's protocol
inline constexpr std::uint32_t LineError = 0x08;          // 203: line or frame error of the maker's protocol
inline constexpr std::uint32_t DeviceError = 0x10;        // 204: an error code of the maker's protocol
inline constexpr std::uint32_t Aborted = 0x20;            // 205: exchange aborted, exit event, SIGTERM/SIGINT
inline constexpr std::uint32_t NotRecognised = 0x40;      // 206: the device answered with an unknown name
inline constexpr std::uint32_t ForeignDeviceType = 0x80;  // 207: a batch run's file is of another device type
inline constexpr std::uint32_t FileNotLoaded = 0x100;     // 208: a batch run's file could not be loaded
inline constexpr std::uint32_t FileNotSaved = 0x200;      // 209: a batch read could not save into its file
// The causes below only add their bit to what is recorded, so an earlier, more precise cause keeps its code.
inline constexpr std::uint32_t NoDevice = 0x400;           // 210: a batch "read" or "write" found no device
inline constexpr std::uint32_t NoDescription = 0x800;      // 211: ... or no parameter tree to read or write
inline constexpr std::uint32_t NothingToWrite = 0x1000;    // 212: the file of "write" holds no values
inline constexpr std::uint32_t ParametersRefused = 0x2000; // 213: parameters failed their exchange
inline constexpr std::uint32_t CalibrateUnavailable = 0x4000;  // 214: "calibrate": no calibration to run
inline constexpr std::uint32_t NoCommandFile = 0x8000;     // 215: a batch "read" names no file to save into
// Stored over the whole word: the program ends before any window, as for WriteFileMissing.
inline constexpr std::uint32_t ErrorLogOnConfiguration = 0x10000;  // 216: "elog" names one of the run's files
inline constexpr std::uint32_t NetworkOptionRefused = 0x20000;     // 217: a network option the line cannot use

inline constexpr int kFirstCode = 200;
inline constexpr int kBitCount = 18;

// 200 plus the number of the lowest bit set; `ordinaryCode` when no bit is set.
constexpr int ExitCode(std::uint32_t status, int ordinaryCode) {
    for (int bit = 0; bit < kBitCount; ++bit)
        if (status & (1u << bit)) return kFirstCode + bit;
    return ordinaryCode;
}

}  // namespace ExitStatus
