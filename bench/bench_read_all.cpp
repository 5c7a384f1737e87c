// Reading every parameter of the ZEF100 tree from zef-emulator with its line timing (every byte takes
// its time at the baud rate, 11 bits a character): how much longer than the bytes themselves need on the
// line the whole operation takes, from the launcher to the end of the operation.
//   ratio    wall time / line time (the target is at most 1.10, and 1.05 at 115200)
//   line_ms  requests and answers at the baud rate
//   silence_ms  the silences a master owes the line between an answer and its next request (three and a
//            half characters, at least 1.75 ms), and ratio_silent the wall time over both
//   gap_median_ms, gap_least_ms  those silences as the emulator's frame log shows them
#include "EmulatorSession.h"
#include "FrameGaps.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// Plays the exchange dialog: up until the operation closes it; every question answered with its default.
class BenchUi : public UserInterface {
public:
    int MessageBox(const std::string&, const std::string&, unsigned style) override {
        return (style & 0x0F) == Mb::YesNo ? Mb::IdNo : Mb::IdOk;
    }
    bool HasMainWindow() const override { return true; }
    bool IsMenuItemChecked(int) const override { return false; }
    void SetMenuItemChecked(int, bool) override {}
    bool RunExchangeDialog(int, const std::string&, const ExchangeDialogCalls& calls) override {
        {
            std::lock_guard lock(m_lock);
            m_open = true;
        }
        calls.opened();
        std::unique_lock lock(m_lock);
        m_closed.wait(lock, [this] { return !m_open; });
        return true;
    }
    void CloseExchangeDialog() override {
        std::lock_guard lock(m_lock);
        m_open = false;
        m_closed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_closed;
    bool m_open = false;
};

// Request (8 bytes) and answer (5 bytes and two per register) of every parameter the walk reads.
long LineBytes(const DescBranch& branch) {
    long bytes = 0;
    for (const auto& p : branch.m_parameters) bytes += 8 + 5 + 2L * p->m_registerCount;
    for (const auto& child : branch.m_children) bytes += LineBytes(*child);
    return bytes;
}

long RequestCount(const DescBranch& branch) {
    long count = static_cast<long>(branch.m_parameters.size());
    for (const auto& child : branch.m_children) count += RequestCount(*child);
    return count;
}

void ReadAll(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    BenchUi ui;
    AppContext::Instance().SetUi(&ui);
    std::unique_ptr<EmulatorSession> session;
    try {
        session = std::make_unique<EmulatorSession>(
            std::vector<std::string>{"--type", "zef100", "--timing", "--any-rate", "--baud", std::to_string(baud)}, baud);
    } catch (const std::runtime_error&) {
        AppContext::Instance().SetUi(nullptr);
        state.SkipWithError(("zef-emulator does not run at " + std::to_string(baud) + " baud").c_str());
        return;
    }
    if (!session->Start()) {
        AppContext::Instance().SetUi(nullptr);
        state.SkipWithError(session->error.c_str());
        return;
    }
    DescBranch& root = session->Root();
    const double lineSeconds = static_cast<double>(LineBytes(root)) * 11.0 / baud;
    // Eight data bits, no parity, one stop bit: ten bits a character on the master's side.
    const double silenceSeconds =
        static_cast<double>(RequestCount(root)) * std::max(3.5 * 10.0 / baud, 0.00175);
    const std::size_t logFrom = session->Emulator().LogLines().size();
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session->Dev().ReadBranch(&root);
        // The operation ends when the exchange thread gives the exchange lock back.
        { std::lock_guard lock(AppContext::Instance().m_deviceLock); }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
    }
    for (const auto& p : root.m_parameters)
        if (!p->m_errorText.empty()) state.SkipWithError(("a read failed: " + p->m_errorText).c_str());
    const double perRun = wall / static_cast<double>(state.iterations());
    state.counters["line_ms"] = lineSeconds * 1000.0;
    state.counters["ratio"] = perRun / lineSeconds;
    state.counters["silence_ms"] = silenceSeconds * 1000.0;
    state.counters["ratio_silent"] = perRun / (lineSeconds + silenceSeconds);
    const FrameGaps gaps = MeasureFrameGaps(session->Emulator().LogLines(), 11.0 * 1000.0 / baud, logFrom);
    state.counters["gap_median_ms"] = gaps.medianMs;
    state.counters["gap_least_ms"] = gaps.leastMs;
    session.reset();
    AppContext::Instance().SetUi(nullptr);
}

}  // namespace

// 57600 is the fastest rate of the ZEF devices; 115200 shows what is left of the margin at a rate where
// the program's own time per request weighs most.
BENCHMARK(ReadAll)->Arg(9600)->Arg(57600)->Arg(115200)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
