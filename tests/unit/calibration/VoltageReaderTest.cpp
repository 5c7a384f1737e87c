// The strain-gauge wizard's voltage thread: it reports every read of the live voltage in order (nothing for
// a failed read), reads copies so the tree's parameter stays the polling's, reports no value that it did
// not read (neither of another type nor one an earlier read brought), starts once, and ends promptly when
// stopped, also in the middle of its pause.
#include "RecordingLink.h"
#include "calibration/straingauge/VoltageReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using CalibrationSG::VoltageReader;

class Reports {
public:
    VoltageReader::Report Sink() {
        return [this](std::optional<float> v, unsigned /*run*/) {
            std::lock_guard lock(m_lock);
            m_values.push_back(v);
        };
    }
    std::vector<std::optional<float>> Values() {
        std::lock_guard lock(m_lock);
        return m_values;
    }
    bool WaitFor(std::size_t count) {
        for (int i = 0; i < 500 && Values().size() < count; ++i) std::this_thread::sleep_for(2ms);
        return Values().size() >= count;
    }

private:
    std::mutex m_lock;
    std::vector<std::optional<float>> m_values;
};

Parameter Voltage(const char* type = "float") {
    Parameter p("Rd.fV");
    p.m_type = type;
    p.m_registerCount = 2;
    p.m_linearIndex = 2;
    p.m_value = "7.000";
    return p;
}

TEST(VoltageReader, ReportsEachReadInOrderUntilStopped) {
    RecordingLink link;
    link.Answer("Rd.fV", {"1.25", "2.5", "3.75"});
    link.Fail('r', "Rd.fV", "Таймаут при передаче данных (нет связи)", 4);
    Parameter voltage = Voltage();
    Reports reports;
    VoltageReader reader(link, nullptr, 1ms);
    reader.Start(&voltage, reports.Sink());
    ASSERT_TRUE(reports.WaitFor(5));
    reader.Stop();
    EXPECT_FALSE(reader.IsRunning());
    const auto values = reports.Values();
    EXPECT_EQ(std::vector<std::optional<float>>(values.begin(), values.begin() + 5),
              (std::vector<std::optional<float>>{1.25f, 2.5f, 3.75f, std::nullopt, std::nullopt}));
    // Stopped means stopped: nothing more is read.
    const std::size_t reads = link.Exchanges().size();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(link.Exchanges().size(), reads);
    EXPECT_EQ(link.Exchanges()[0], (RecordingLink::Exchange{'r', "Rd.fV", std::nullopt, "float", "", 2}));
    EXPECT_EQ(voltage.m_value, "7.000");
}

TEST(VoltageReader, ReportsNoValueItDidNotRead) {
    RecordingLink link;
    link.Answer("Rd.fV", {"5"});
    Parameter voltage = Voltage("int");
    Reports reports;
    VoltageReader reader(link, nullptr, 1ms);
    reader.Start(&voltage, reports.Sink());
    for (int i = 0; i < 500 && link.Exchanges().size() < 5; ++i) std::this_thread::sleep_for(2ms);
    reader.Stop();
    EXPECT_GE(link.Exchanges().size(), 5u);
    EXPECT_TRUE(reports.Values().empty());
}

TEST(VoltageReader, AReadWithoutAFloatReportsNothingEvenAfterOneWithAFloat) {
    RecordingLink link;
    link.Answer("Rd.fV", {"1.5", "Недопустимое значение"});
    Parameter voltage = Voltage();
    Reports reports;
    VoltageReader reader(link, nullptr, 1ms);
    reader.Start(&voltage, reports.Sink());
    for (int i = 0; i < 500 && link.Exchanges().size() < 5; ++i) std::this_thread::sleep_for(2ms);
    reader.Stop();
    EXPECT_GE(link.Exchanges().size(), 5u);
    EXPECT_EQ(reports.Values(), (std::vector<std::optional<float>>{1.5f}));
}

TEST(VoltageReader, StartsOnceAndNotWithoutAVoltage) {
    RecordingLink link;
    Reports reports;
    VoltageReader reader(link, nullptr, 1h);
    reader.Start(nullptr, reports.Sink());
    EXPECT_FALSE(reader.IsRunning());

    Parameter voltage = Voltage();
    reader.Start(&voltage, reports.Sink());
    reader.Start(&voltage, reports.Sink());
    ASSERT_TRUE(reports.WaitFor(1));
    // The second start made no second thread: one read, then the hour's pause, which the stop cuts short.
    const auto before = std::chrono::steady_clock::now();
    reader.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_EQ(link.Exchanges().size(), 1u);

    // And it starts again after a stop.
    reader.Start(&voltage, reports.Sink());
    ASSERT_TRUE(reports.WaitFor(2));
    reader.Stop();
}

}  // namespace
