// The polling thread: every polled parameter on its own timer, however many there are; pausing; stopping.
#include "LineFixture.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

struct CountingSink : ScanResultSink {
    void PostScanResult() override { ++posts; }
    std::atomic<int> posts{0};
};

class PollingOnLine : public DocumentOnLine {
protected:
    void SetUp() override {
        DocumentOnLine::SetUp();
        AppContext::Instance().m_scanResultQueue.DeleteAll();
        AppContext::Instance().m_viewWindow = &sink;
    }
    void TearDown() override {
        DocumentOnLine::TearDown();
        AppContext::Instance().m_viewWindow = nullptr;
        AppContext::Instance().m_scanResultQueue.DeleteAll();
        g_pauseScan = 0;
    }

    std::vector<Parameter*> Scanners() {
        std::vector<Parameter*> list;
        described.doc->m_scanners->CollectScanners(list);
        return list;
    }
    void StartPolling(int periodMs) {
        for (Parameter* p : Scanners()) {
            p->m_scanPeriod = periodMs;
            p->StartScan();
        }
        ASSERT_EQ(Dev().StartScanThread(*described.doc), 0);
    }
    // Pops records until every given parameter has one; false when that takes longer than timeoutMs.
    bool CollectUntilAllPolled(const std::vector<Parameter*>& wanted, std::map<Parameter*, ScanRecord>& got,
                               int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < wanted.size()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            while (auto record = AppContext::Instance().m_scanResultQueue.Pop()) got[record->parameter] = *record;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    CountingSink sink;
};

TEST_F(PollingOnLine, EachParameterOnItsTimer) {
    StartPolling(30);
    const auto scanners = Scanners();
    ASSERT_EQ(scanners.size(), 2u);
    std::map<Parameter*, ScanRecord> got;
    ASSERT_TRUE(CollectUntilAllPolled(scanners, got, 5000));
    EXPECT_EQ(got[scanners[0]].value, "2480");
    EXPECT_EQ(got[scanners[1]].value, "4550");
    EXPECT_EQ(got[scanners[0]].error, "");
    EXPECT_GT(sink.posts, 1);
    // The polled parameters themselves change only when the view applies a record.
    EXPECT_EQ(scanners[0]->m_value, Resources::String(194));
    scanners[0]->ApplyScanRecord(got[scanners[0]]);
    EXPECT_EQ(scanners[0]->m_value, "2480");
}

TEST_F(PollingOnLine, PausedPollingReadsNothing) {
    g_pauseScan = 1;
    StartPolling(20);
    ASSERT_TRUE(slave.WaitForRequests(1, 300) == false);
    // The timers keep firing meanwhile; clearing the pause resumes polling at the next one.
    g_pauseScan = 0;
    EXPECT_TRUE(slave.WaitForRequests(2, 5000));
}

TEST_F(PollingOnLine, AFailedPollCarriesTheError) {
    SilenceAll();
    StartPolling(30);
    std::map<Parameter*, ScanRecord> got;
    ASSERT_TRUE(CollectUntilAllPolled(Scanners(), got, 5000));
    for (auto& [p, record] : got) {
        EXPECT_EQ(record.value, "");
        EXPECT_EQ(record.error, "Таймаут при передаче данных (нет связи)");
    }
}

// What the user-interface thread does to polled parameters while the polling thread reads them: ticks their
// check boxes off and on, applies their results and edits them. The two threads share only the polling
// flag, and the test under ThreadSanitizer (make test-tsan) shows that nothing else is shared unguarded.
TEST_F(PollingOnLine, TheUserInterfaceWorksOnPolledParametersWhileTheyArePolled) {
    StartPolling(5);
    const auto scanners = Scanners();
    std::map<Parameter*, int> applied;
    auto appliedToAll = [&](int count) {
        return std::all_of(scanners.begin(), scanners.end(), [&](Parameter* p) { return applied[p] >= count; });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int round = 0; !appliedToAll(20) && std::chrono::steady_clock::now() < deadline; ++round) {
        for (Parameter* p : scanners) {
            if (round % 10 == 9) {
                p->StopScan();
                p->StartScan();
            }
            p->SetValueFromText(std::to_string(round), false);
            p->m_errorText = "edited";
        }
        while (auto record = AppContext::Instance().m_scanResultQueue.Pop()) {
            record->parameter->ApplyScanRecord(*record);
            ++applied[record->parameter];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(appliedToAll(20));
    // Polling went on meanwhile, and the last results are the device's.
    std::map<Parameter*, ScanRecord> got;
    ASSERT_TRUE(CollectUntilAllPolled(scanners, got, 5000));
    EXPECT_EQ(got[scanners[0]].value, "2480");
    EXPECT_EQ(got[scanners[1]].value, "4550");
}

TEST_F(PollingOnLine, StoppingEndsPollingAndLeavesNoLock) {
    slave.SetAnswerDelayMs(20);
    StartPolling(10);
    ASSERT_TRUE(slave.WaitForRequests(2, 5000));
    Dev().StopThreads();
    EXPECT_FALSE(Dev().IsScanThreadRunning());
    for (Parameter* p : Scanners()) EXPECT_FALSE(p->IsScanning());
    AppContext& app = AppContext::Instance();
    ASSERT_TRUE(app.m_deviceLock.try_lock());
    app.m_deviceLock.unlock();
    ASSERT_TRUE(Dev().m_portLock.try_lock());
    Dev().m_portLock.unlock();
    // And it starts again.
    EXPECT_EQ(Dev().StartScanThread(*described.doc), 0);
    EXPECT_TRUE(Dev().IsScanThreadRunning());
}

// More polled parameters than a wait on 64 handles could take: every one is served.
class ManyScannersOnLine : public LineFixture {
protected:
    void SetUp() override {
        LineFixture::SetUp();
        ASSERT_TRUE(described.loaded);
        Attach(described.doc->m_device);
        slave.Set(0x0102, {7});
        AppContext::Instance().m_scanResultQueue.DeleteAll();
        AppContext::Instance().m_viewWindow = &sink;
    }
    void TearDown() override {
        described.doc->m_device.StopThreads();
        AppContext::Instance().m_viewWindow = nullptr;
        AppContext::Instance().m_scanResultQueue.DeleteAll();
        LineFixture::TearDown();
    }
    CountingSink sink;
    DescribedDocument described{R"(
parameter !0x0102 1 int Температура noattr
branch Канал 100 2 3 !0x0102
root Прибор 1 1 1 !0x0102
scanners Опрос 1 26 26 Канал
)"};
};

TEST_F(ManyScannersOnLine, EveryParameterIsPolled) {
    std::vector<Parameter*> scanners;
    described.doc->m_scanners->CollectScanners(scanners);
    ASSERT_EQ(scanners.size(), 100u);
    for (Parameter* p : scanners) {
        p->m_scanPeriod = 100;
        p->StartScan();
    }
    ASSERT_EQ(described.doc->m_device.StartScanThread(*described.doc), 0);
    std::set<Parameter*> polled;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (polled.size() < scanners.size() && std::chrono::steady_clock::now() < deadline) {
        while (auto record = AppContext::Instance().m_scanResultQueue.Pop()) polled.insert(record->parameter);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(polled.size(), scanners.size());
}

}  // namespace
