// A batch read of the whole ZEF100 as a production line runs it: zefconf started as a process without a
// display (`zefconf /port:… /read /close x.zef`), against zef-emulator with the line's timing, from the
// spawn to the process's end. In the same run, and in turns with it, plain_master (a bare libmodbus
// master) sends exactly the requests that zefconf sent, as the emulator's frame log shows them.
//   zefconf_ms    the batch run's best wall time
//   master_ms     the plain master's best wall time
//   ratio         zefconf over the master, the best of the runs side by side (the target is at most 1.10)
//   ratio_median, ratio_worst   the same over all the runs: how much the machine's load spread them
//   requests      the requests of one run
//   gap_median_ms, gap_least_ms   the silences from an answer to zefconf's next request, from the frame log
#include "EmulatorProcess.h"
#include "FrameGaps.h"
#include "TimedRun.h"
#include "ZefconfProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The requests the emulator took since line `from` of its log, as the log shows them ("10 03 00 01 00 03
// 57 4A"); requests it ignored are left out.
std::vector<std::string> RequestsSince(const EmulatorProcess& emulator, std::size_t from) {
    const std::vector<std::string> lines = emulator.LogLines();
    std::vector<std::string> requests;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const auto rx = line.find(" rx ");
        if (rx == std::string::npos || line.find(';') != std::string::npos) continue;
        requests.push_back(line.substr(rx + 4));
    }
    return requests;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class LineRun {
public:
    LineRun(const EmulatorProcess& emulator, const TestFolder& folder, int baud)
        : m_emulator(emulator), m_folder(folder), m_baud(baud),
          m_environment(EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"},
                                           {"XDG_CONFIG_HOME=" + folder.File("config")})) {}

    // One batch read; false with the reason in `error`.
    bool Zefconf(double& seconds, std::vector<std::string>& requests) {
        const std::size_t from = m_emulator.LogLines().size();
        std::filesystem::remove(m_folder.File("out.zef"));
        const TimedRun run = RunTimed({ZEFCONF_PATH, "/port:" + m_emulator.Path() + "/bps:" + std::to_string(m_baud),
                                       "/read", "/close", "out.zef"},
                                      m_environment, m_folder.Path(), m_folder.File("zefconf.out"));
        seconds = run.seconds;
        requests = RequestsSince(m_emulator, from);
        m_zefconfLines.emplace_back(from, m_emulator.LogLines().size());
        if (run.exitCode != 0 || !std::filesystem::exists(m_folder.File("out.zef"))) {
            error = "zefconf ended with " + std::to_string(run.exitCode) + " (its output: " +
                    m_folder.File("zefconf.out") + ")";
            return false;
        }
        return true;
    }

    // The plain master with the same requests.
    bool Master(const std::vector<std::string>& requests, double& seconds) {
        const std::string list = m_folder.File("requests");
        {
            std::ofstream file(list, std::ios::trunc);
            for (const std::string& request : requests) file << request << '\n';
        }
        const TimedRun run = RunTimed({PLAIN_MASTER_PATH, m_emulator.Path(), std::to_string(m_baud), list},
                                      EnvironmentWithout({}), m_folder.Path(), m_folder.File("master.out"));
        seconds = run.seconds;
        if (run.exitCode != 0) {
            error = "plain_master ended with " + std::to_string(run.exitCode);
            return false;
        }
        return true;
    }

    // The frame gaps of zefconf's runs alone (the plain master's runs lie between them in the log).
    FrameGaps ZefconfGaps() const {
        const std::vector<std::string> lines = m_emulator.LogLines();
        std::vector<std::string> own;
        for (const auto& [from, to] : m_zefconfLines)
            own.insert(own.end(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                       lines.begin() + static_cast<std::ptrdiff_t>(std::min(to, lines.size())));
        return MeasureFrameGaps(own, 11.0 * 1000.0 / m_baud);
    }

    std::string error;

private:
    // The log lines [from, to) of each zefconf run.
    std::vector<std::pair<std::size_t, std::size_t>> m_zefconfLines;
    const EmulatorProcess& m_emulator;
    const TestFolder& m_folder;
    int m_baud;
    std::vector<std::string> m_environment;
};

void BatchRead(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    EmulatorProcess emulator({"--type", "zef100", "--timing", "--baud", std::to_string(baud)});
    TestFolder folder;
    LineRun line(emulator, folder, baud);
    // Not counted: the first run finds the libraries and fonts outside the page cache and writes the
    // settings for the first time; a production line runs warm.
    double zefconf = 0, master = 0;
    std::vector<std::string> requests;
    if (!line.Zefconf(zefconf, requests) || !line.Master(requests, master)) {
        state.SkipWithError(line.error.c_str());
        return;
    }
    std::vector<double> zefconfTimes, masterTimes, ratios;
    for (auto _ : state) {
        if (!line.Zefconf(zefconf, requests) || !line.Master(requests, master)) {
            state.SkipWithError(line.error.c_str());
            return;
        }
        state.SetIterationTime(zefconf);
        zefconfTimes.push_back(zefconf);
        masterTimes.push_back(master);
        ratios.push_back(zefconf / master);
    }
    state.counters["zefconf_ms"] = *std::min_element(zefconfTimes.begin(), zefconfTimes.end()) * 1000;
    state.counters["master_ms"] = *std::min_element(masterTimes.begin(), masterTimes.end()) * 1000;
    state.counters["ratio"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_worst"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["requests"] = static_cast<double>(requests.size());
    const FrameGaps gaps = line.ZefconfGaps();
    state.counters["gap_median_ms"] = gaps.medianMs;
    state.counters["gap_least_ms"] = gaps.leastMs;
}

}  // namespace

// 9600 is the devices' default rate, 57600 their fastest; at the fast one the program's own time weighs most.
BENCHMARK(BatchRead)->Arg(9600)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BatchRead)->Arg(57600)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
