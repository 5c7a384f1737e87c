// The line soaked in its faults: batch reads and writes of a ZEF100 whose requests meet, by a seeded
// random schedule, every way a line fails in the field (silence, answers late by half a time-out to three,
// answers that come twice, garbage, bad CRCs, another address, exceptions, the line closed and opened
// again). It holds invariants, not outcomes: no value is ever saved under a register other than its own,
// every value a run reports written is in the device, an existing file is kept unless the read was
// complete, and every run ends within its time-outs.
//
// `make test` runs one short schedule; `make soak` runs many long ones. The environment sets it:
// ZEF_SOAK_SEED (the first schedule's seed), ZEF_SOAK_SEEDS (how many schedules, each with the next seed),
// ZEF_SOAK_RUNS (batch runs per schedule), ZEF_SOAK_PERCENT (share of the requests hit), ZEF_SOAK_BAUD.
// A failure names its seed: the same variables replay it.
#include "ConfigurationBytes.h"
#include "EmulatorProcess.h"
#include "ZefconfProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kNoData = "\xcd\xe5\xf2 \xe4\xe0\xed\xed\xfb\xf5";  // "Нет данных" in code page 1251

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' ? value : fallback;
}

// The answer time-out the port derives for eight data bits, no parity, one stop bit.
int AnswerTimeoutMs(int baud) {
    const double charMs = 10000.0 / baud;
    const double interval = std::ceil(1.5 * charMs);
    return static_cast<int>(30 * std::ceil(interval + charMs) + 100);
}

// The parameter a request of the frame log reads or writes: "10 03 00 15 00 01 ..." is "0x0015".
std::string ParameterOf(const std::string& request) { return "0x" + request.substr(6, 2) + request.substr(9, 2); }

std::vector<std::string> LogRequests(const std::vector<std::string>& lines, std::size_t from) {
    std::vector<std::string> requests;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (const auto at = lines[i].find(" rx "); at != std::string::npos) requests.push_back(lines[i].substr(at + 4));
    return requests;
}

// How many of the run's requests met each fault, as the emulator's log notes them.
std::string FaultsMet(const std::vector<std::string>& lines, std::size_t from) {
    const char* const notes[][2] = {
        {"fault silence", "silence"}, {"fault late", "late"},       {"fault twice", "twice"},
        {"fault garbage", "garbage"}, {"fault bad-crc", "bad-crc"}, {"fault other-address", "other-address"},
        {"fault exception", "exception"}, {"fault replug", "replug"},
    };
    std::string text;
    for (const auto& [note, name] : notes) {
        int count = 0;
        for (std::size_t i = from; i < lines.size(); ++i) count += lines[i].find(note) != std::string::npos;
        if (count) text += std::string(text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    return text.empty() ? "none" : text;
}

// The names of the parameters an error log lists ("0x0020 - Таймаут ...").
std::set<std::string> Failed(const std::string& errorLog) {
    std::set<std::string> names;
    std::string::size_type at = 0;
    while (at < errorLog.size()) {
        const auto end = errorLog.find('\n', at);
        const std::string line = errorLog.substr(at, end - at);
        if (const auto dash = line.find(" - "); dash != std::string::npos) names.insert(line.substr(0, dash));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return names;
}

class SoakSchedule {
public:
    SoakSchedule(std::uint32_t seed, int percent, int baud, const TestFolder& folder)
        : m_seed(seed), m_percent(percent), m_baud(baud), m_timeoutMs(AnswerTimeoutMs(baud)), m_folder(folder),
          m_choices(seed),
          m_device({"--type", "zef100", "--timing", "--any-rate", "--baud", std::to_string(baud), "--schedule",
                    std::to_string(seed), "--schedule-percent", "0", "--late-ms",
                    std::to_string(m_timeoutMs / 2) + "-" + std::to_string(3 * m_timeoutMs), "--copy-ms", "1-120",
                    "--replug-ms", "150"}) {}

    // The device's registers as a clean read finds them; false when that read failed.
    bool LearnTheDevice() {
        const std::size_t from = m_device.LogLines().size();
        if (Zefconf({"/read", "/close", "truth.zef"}) != 0) return false;
        const std::string bytes = ReadFile(m_folder.File("truth.zef"));
        for (const std::string& request : LogRequests(m_device.LogLines(), from)) {
            const std::string name = ParameterOf(request);
            m_truth[name] = StoredValue(bytes, name);
        }
        m_file = bytes;
        return !m_truth.empty();
    }

    void Run(int run) {
        const char* const kinds[] = {"read into an existing file", "write", "read into a new file"};
        const int kind = run % 3;
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << kinds[kind]);
        WaitForTheLine();
        m_device.WriteControl("schedule-percent " + std::to_string(m_percent) + "\n");
        const std::size_t from = m_device.LogLines().size();
        const auto start = std::chrono::steady_clock::now();
        int code = -1;
        if (kind == 1) code = Write(from);
        else code = Read(kind == 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("soak seed %u at %d baud, run %d: %s, exit %d in %.1f s; faults met: %s\n", m_seed, m_baud, run,
                    kinds[kind], code, seconds, FaultsMet(m_device.LogLines(), from).c_str());
        std::fflush(stdout);
    }

private:
    // A run ends within its time-outs: each request with its resends, its line errors and the wait for
    // late answers after it, the connection's tries besides.
    int RunBoundSeconds() const {
        const int requests = static_cast<int>(m_truth.size()) + 8;
        return 10 + requests * 8 * m_timeoutMs / 1000;
    }

    int Zefconf(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/port:" + m_device.LinkPath() + "/bps:" + std::to_string(m_baud));
        ZefconfProcess program(m_folder.Path(), arguments);
        const int code = program.Wait(RunBoundSeconds());
        EXPECT_NE(code, -1) << "the run did not end within " << RunBoundSeconds() << " s";
        return code;
    }

    // A line that went away is back before the next run opens it.
    void WaitForTheLine() {
        m_device.AwaitLog([](const std::vector<std::string>& lines) {
            int away = 0;
            for (const std::string& line : lines) {
                if (line.find("the line went away") != std::string::npos) ++away;
                if (line.find("the line is back on") != std::string::npos) --away;
            }
            return away == 0;
        }, std::chrono::seconds(4));
    }

    int Read(bool intoExisting) {
        const std::string file = m_folder.File("read.zef");
        const std::string before = "what the file held before the run";
        std::filesystem::remove(file);
        if (intoExisting) WriteFile(file, before);
        const int code = Zefconf({"/read", "/close", "read.zef"});
        EXPECT_TRUE(code == 0 || code == 213 || code == 210) << code;
        if (!std::filesystem::exists(file)) {
            EXPECT_NE(code, 0);
            return code;
        }
        const std::string bytes = ReadFile(file);
        if (intoExisting && code != 0) {
            EXPECT_TRUE(bytes == before) << "a read that was not complete replaced the file";
            return code;
        }
        for (const auto& [name, truth] : m_truth) {
            const std::string value = StoredValue(bytes, name);
            if (value == kNoData && code != 0) continue;
            EXPECT_EQ(value, truth) << name << " holds what the device does not hold there";
        }
        return code;
    }

    int Write(std::size_t from) {
        // Two values the device takes, changed for every write.
        std::map<std::string, std::string> changes{
            {"0x0020", std::to_string(std::uniform_int_distribution<int>(1, 60)(m_choices))},
            {"0x002A", std::to_string(std::uniform_int_distribution<int>(0, 24)(m_choices)) + ".500"},
        };
        std::string file = m_file;
        for (const auto& [name, value] : changes) file = WithValue(file, name, value);
        WriteFile(m_folder.File("write.zef"), file);
        const std::string log = m_folder.File("errors.log");
        const int code = Zefconf({"/elog:" + log, "/write", "/close", "write.zef"});
        EXPECT_TRUE(code == 0 || code == 213 || code == 202 || code == 210) << code;
        const std::set<std::string> failed = Failed(ReadFile(log));
        std::set<std::string> attempted;
        for (const std::string& request : LogRequests(m_device.LogLines(), from))
            if (request.compare(3, 2, "06") == 0 || request.compare(3, 2, "10") == 0) attempted.insert(ParameterOf(request));

        // What the device holds now, read on a quiet line.
        m_device.WriteControl("schedule-percent 0\n");
        WaitForTheLine();
        EXPECT_EQ(Zefconf({"/read", "/close", "check.zef"}), 0);
        const std::string now = ReadFile(m_folder.File("check.zef"));
        for (const auto& [name, truth] : m_truth) {
            const std::string value = StoredValue(now, name);
            const auto change = changes.find(name);
            if (change == changes.end()) {
                EXPECT_EQ(value, truth) << name << " was overwritten";
            } else if (attempted.count(name) && !failed.count(name)) {
                EXPECT_EQ(value, change->second) << name << " was reported written";
            } else {
                // A write whose answer was lost may have been done all the same.
                EXPECT_TRUE(value == truth || value == change->second) << name << " holds " << value;
            }
        }
        for (auto& [name, truth] : m_truth) truth = StoredValue(now, name);
        m_file = now;
        return code;
    }

    std::uint32_t m_seed;
    int m_percent;
    int m_baud;
    int m_timeoutMs;
    const TestFolder& m_folder;
    std::mt19937 m_choices;
    EmulatorProcess m_device;
    std::map<std::string, std::string> m_truth;
    std::string m_file;
};

TEST(Soak, TheLineKeepsItsInvariantsUnderFaults) {
    const auto seed = static_cast<std::uint32_t>(EnvNumber("ZEF_SOAK_SEED", 22));
    const long schedules = EnvNumber("ZEF_SOAK_SEEDS", 1);
    const long runs = EnvNumber("ZEF_SOAK_RUNS", 3);
    const int percent = static_cast<int>(EnvNumber("ZEF_SOAK_PERCENT", 15));
    const int baud = static_cast<int>(EnvNumber("ZEF_SOAK_BAUD", 57600));
    for (long k = 0; k < schedules; ++k) {
        const auto scheduleSeed = static_cast<std::uint32_t>(seed + k);
        SCOPED_TRACE(testing::Message() << "replay: ZEF_SOAK_SEED=" << scheduleSeed << " ZEF_SOAK_SEEDS=1 ZEF_SOAK_RUNS="
                                        << runs << " ZEF_SOAK_PERCENT=" << percent << " ZEF_SOAK_BAUD=" << baud);
        TestFolder folder;
        SoakSchedule schedule(scheduleSeed, percent, baud, folder);
        ASSERT_TRUE(schedule.LearnTheDevice());
        for (long run = 0; run < runs; ++run) schedule.Run(static_cast<int>(run));
    }
}

}  // namespace
