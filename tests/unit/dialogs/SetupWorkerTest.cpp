/*
 * Drives the connection setup worker through connecting, scanning the speeds, closing and refusing
 * bad addresses, with a fake connector in place of the port. A test files a request, waits on the
 * recording observer until the worker posts a command or enables its settings again, and then
 * compares the recorded attempts, statuses and values. Closing takes two passes: the first
 * RequestClose returns false and stops the worker, which posts the same code back, and the second
 * returns true. Most tests therefore finish with Leave, so that no worker is left running.
 */
#include "FakeSetupConnector.h"

#include "app/dialogs/SetupWorker.h"
#include "document/DeviceAddress.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/NetRS485prg.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>

using PreStart::CSetupWorker;

namespace {

// The speeds in the order a scan tries them, whatever speed is set: a device at 19200 is met on
// the fifth attempt, and a scan that finds nothing makes nine.
const std::vector<std::string> kAllSpeeds = {"2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "115200"};

// Callbacks write under m_lock while the test reads the public vectors without it. Read them only
// after NextCommand or WaitUntilIdle has returned, whose locking makes the earlier writes visible,
// or after a call made on the test's own thread.
class RecordingObserver : public PreStart::SetupObserver {
public:
    struct Status {
        std::string text;
        bool error;
        // Lets EXPECT_EQ compare whole lists of statuses, text and error flag together.
        bool operator==(const Status&) const = default;
    };

    void SetStatus(const std::string& text, bool error) override {
        std::lock_guard lock(m_lock);
        statuses.push_back({text, error});
    }
    // A served request gives two calls, false at its start and true at its end; WaitUntilIdle
    // counts on that.
    void EnableSettings(bool enabled) override {
        std::lock_guard lock(m_lock);
        enables.push_back(enabled);
    }
    void ShowValue(const Parameter& parameter) override {
        std::lock_guard lock(m_lock);
        shown.push_back(parameter.m_name + "=" + parameter.m_value);
    }
    // Commands are queued, so one posted before the test begins to wait is not lost.
    void PostCommand(int command) override {
        std::lock_guard lock(m_lock);
        m_commands.push_back(command);
        m_posted.notify_all();
    }

    // The next command the worker posted.
    int NextCommand() {
        std::unique_lock lock(m_lock);
        // The predicate is checked before the first wait, so a command already queued returns at
        // once. When patience runs out, -1 makes the caller's comparison fail instead of hanging
        // the test.
        if (!m_posted.wait_for(lock, FakeSetupConnector::kPatience, [this] { return !m_commands.empty(); })) return -1;
        int command = m_commands.front();
        m_commands.pop_front();
        return command;
    }
    // The worker has seen the request and gone back to waiting (its settings enabled again).
    void WaitUntilIdle(std::size_t enableCalls) {
        // The count is a total since the observer was made, not since this call: 2 after the first
        // request, 4 after the second.
        for (auto until = std::chrono::steady_clock::now() + FakeSetupConnector::kPatience; std::chrono::steady_clock::now() < until;) {
            {
                // The lock is held for the check only; kept through the sleep, it would hold up
                // the worker's own callbacks.
                std::lock_guard lock(m_lock);
                if (enables.size() >= enableCalls) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Ends this helper only; the calling test goes on to its next line with the failure
        // recorded.
        FAIL() << "the worker did not finish its request";
    }

    std::vector<Status> statuses;
    std::vector<bool> enables;
    std::vector<std::string> shown;

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<int> m_commands;
};

using Status = RecordingObserver::Status;

Status StatusOf(int id, bool error) { return {Resources::String(id), error}; }
Status ScanningAt(const std::string& speed) {
    return {Text::ReplaceAll(Resources::String(CSetupWorker::kStringScanSpeed), "%s", speed), false};
}

class SetupWorker : public ::testing::Test {
protected:
    void SetUp() override {
        settings.InitParameters();
        // 9600 is the speed that a scan without a result has to put back.
        settings.SetValue("0x0005", "9600");
        settings.SetValue("Addr", "16");
    }

    // Ends the worker as "Выход" would and checks that it posts the leave command back.
    void Leave() {
        // False because the worker still runs; it must end and post the code before the dialog may
        // close.
        EXPECT_FALSE(worker.RequestClose(CSetupWorker::kResultLeave));
        EXPECT_EQ(observer.NextCommand(), CSetupWorker::kResultLeave);
        EXPECT_TRUE(worker.RequestClose(CSetupWorker::kResultLeave));
    }

    Elements::NetRS485prg settings;
    Event stopEvent{Event::ResetMode::Manual, true};  // left set by an earlier operation: Start resets it
    FakeSetupConnector connector{settings};
    RecordingObserver observer;
    // Declared last because it is built from the members above and has to be destroyed before
    // them.
    CSetupWorker worker{connector, stopEvent, settings, observer};
};

}  // namespace

TEST_F(SetupWorker, ConnectThenCloseInTwoPasses) {
    connector.ListenAt("9600");
    worker.Start();
    worker.RequestConnect();
    ASSERT_EQ(observer.NextCommand(), CSetupWorker::kResultOk);  // first pass: the worker asks to close
    EXPECT_FALSE(worker.HasEnded());
    EXPECT_FALSE(worker.RequestClose(CSetupWorker::kResultOk));  // records the result, stops the worker
    ASSERT_EQ(observer.NextCommand(), CSetupWorker::kResultOk);  // second pass
    EXPECT_TRUE(worker.HasEnded());
    EXPECT_TRUE(worker.RequestClose(CSetupWorker::kResultOk));
    EXPECT_EQ(worker.ResultCode(), CSetupWorker::kResultOk);

    EXPECT_EQ(connector.Attempts(), std::vector<std::string>{"9600"});
    EXPECT_EQ(observer.statuses, std::vector<Status>{StatusOf(kStringConnected, false)});
    EXPECT_EQ(observer.enables, (std::vector<bool>{false, true}));
}

TEST_F(SetupWorker, AFailedConnectionLeavesTheDialogOpen) {
    // No ListenAt here, so no speed is answered.
    worker.Start();
    worker.RequestConnect();
    observer.WaitUntilIdle(2);
    EXPECT_EQ(observer.statuses, std::vector<Status>{StatusOf(kStringNotConnected, true)});
    EXPECT_FALSE(worker.HasEnded());
    Leave();
}

TEST_F(SetupWorker, ScanFindsTheDeviceAt19200) {
    connector.ListenAt("19200");
    worker.Start();
    worker.RequestScan();
    ASSERT_EQ(observer.NextCommand(), CSetupWorker::kResultOk);

    EXPECT_EQ(connector.Attempts(), (std::vector<std::string>{"2400", "4800", "9600", "14400", "19200"}));
    EXPECT_EQ(settings.GetValue("0x0005"), "19200");  // the speed found stays
    EXPECT_EQ(observer.statuses, (std::vector<Status>{ScanningAt("2400"), ScanningAt("4800"), ScanningAt("9600"),
                                                      ScanningAt("14400"), ScanningAt("19200"),
                                                      StatusOf(kStringConnected, false)}));
    EXPECT_EQ(observer.shown.back(), "0x0005=19200");
    // The port is reopened only when the scan gives up or is stopped; here it is already open at
    // the speed found.
    EXPECT_TRUE(connector.ReopenedAt().empty());
    // The posted OK was taken from the queue but not answered with RequestClose, so the worker is
    // still running.
    Leave();
}

TEST_F(SetupWorker, AnExhaustedScanRestoresTheSpeedAndReopensThePortWithIt) {
    worker.Start();
    worker.RequestScan();
    observer.WaitUntilIdle(2);

    EXPECT_EQ(connector.Attempts(), kAllSpeeds);
    EXPECT_EQ(settings.GetValue("0x0005"), "9600");
    EXPECT_EQ(observer.shown.back(), "0x0005=9600");
    EXPECT_EQ(connector.ReopenedAt(), std::vector<std::string>{"9600"});
    EXPECT_EQ(observer.statuses.back(), StatusOf(kStringNotConnected, true));
    EXPECT_EQ(observer.enables, (std::vector<bool>{false, true}));
    Leave();
}

// "Выход" during a scan: the attempt in progress runs to its end, then the scan stops before its next speed.
TEST_F(SetupWorker, LeavingDuringAScanStopsItAfterTheAttemptInProgress) {
    connector.HoldAttempt(2);
    worker.Start();
    worker.RequestScan();
    // Closing before the second attempt has begun could stop the scan after 2400 alone, so the
    // test waits for it.
    ASSERT_TRUE(connector.WaitForAttempt(2));
    EXPECT_FALSE(worker.RequestClose(CSetupWorker::kResultLeave));
    EXPECT_FALSE(worker.HasEnded());  // the attempt is not interrupted
    connector.Release();
    ASSERT_EQ(observer.NextCommand(), CSetupWorker::kResultLeave);
    EXPECT_TRUE(worker.HasEnded());
    EXPECT_TRUE(worker.RequestClose(CSetupWorker::kResultLeave));

    EXPECT_EQ(connector.Attempts(), (std::vector<std::string>{"2400", "4800"}));
    // A stopped scan cleans up like an exhausted one: the old speed returns and the port is
    // reopened with it.
    EXPECT_EQ(settings.GetValue("0x0005"), "9600");
    EXPECT_EQ(connector.ReopenedAt(), std::vector<std::string>{"9600"});
    EXPECT_NE(observer.statuses.back(), StatusOf(kStringNotConnected, true));  // stopped, not failed
}

TEST_F(SetupWorker, RequestsWhileBusyAreServedOnceAfterwards) {
    connector.HoldAttempt(1);
    worker.Start();
    worker.RequestConnect();
    ASSERT_TRUE(connector.WaitForAttempt(1));
    // The three requests merge into one pending connection, served when the held attempt ends.
    for (int i = 0; i < 3; ++i) worker.RequestConnect();
    connector.Release();
    // A connection pending still would be served before the scan that follows.
    worker.RequestScan();
    // Three requests served at two calls each: the held connection, the merged one and the scan.
    // That makes 2 + 9 = 11 attempts.
    observer.WaitUntilIdle(6);
    Leave();
    std::vector<std::string> expected = {"9600", "9600"};
    expected.insert(expected.end(), kAllSpeeds.begin(), kAllSpeeds.end());
    EXPECT_EQ(connector.Attempts(), expected);
}

TEST_F(SetupWorker, WorkingOfflineWhileIdleEndsTheWorkerFirst) {
    worker.Start();
    // With no request in hand the worker still has to be woken and ended, so the first pass
    // returns false here too.
    EXPECT_FALSE(worker.RequestClose(CSetupWorker::kResultOffline));
    ASSERT_EQ(observer.NextCommand(), CSetupWorker::kResultOffline);
    EXPECT_TRUE(worker.RequestClose(CSetupWorker::kResultOffline));
    EXPECT_EQ(worker.ResultCode(), CSetupWorker::kResultOffline);
    EXPECT_TRUE(connector.Attempts().empty());
}

TEST_F(SetupWorker, FactorySettingsKeepThePort) {
    // Every setting gets a value other than its factory one, so that the reset shows. The first
    // entry spells out std::pair to fix the element type for the braced ones after it.
    for (auto [name, value] : {std::pair{"0x0005", "19200"}, {"LEn", "7"}, {"PrtY", "Четность"}, {"Sbit", "2"},
                               {"Addr", "5"}, {"Port", "/dev/pts/7"}, {"Prot", "другой"}})
        settings.SetValue(name, value);
    CSetupWorker::ApplyFactorySettings(settings, observer);
    EXPECT_EQ(observer.shown, (std::vector<std::string>{"0x0005=9600", "LEn=8", "PrtY=Отсутствует", "Sbit=1", "Addr=16",
                                                        "Prot=ModBus-RTU"}));
    EXPECT_EQ(settings.GetValue("Port"), "/dev/pts/7");
}

namespace {

// Refuses 100, an address inside the allowed 1 to 247, to show that the device model has a say
// beyond the range.
class RefusingModel : public DeviceModelHooks {
public:
    Parameter* SyncPairedParameter(Parameter&) override { return nullptr; }
    bool IsAddressValid(int address, const std::string&) const override { return address != 100; }
};

}  // namespace

// An address no request may carry is refused before the port is touched.
TEST_F(SetupWorker, UnusableAddressesAreRefusedBeforeConnecting) {
    RefusingModel model;
    // Points at a local object, so it is cleared at the end of the test, after Leave has ended the
    // worker.
    AppContext::Instance().m_currentDevice = &model;
    struct Case {
        std::string address;
        bool usable;
    };
    // Both edges of the range are tried from either side: 1 and 247 pass, 0 and 248 do not. Blanks
    // around a number are accepted, trailing letters are not.
    const Case cases[] = {{"1", true},    {"247", true},  {"0", false},   {"248", false}, {"-5", false},
                          {"5x", false},  {"", false},    {"Нет данных", false}, {"100", false}, {" 16 ", true}};
    worker.Start();
    std::size_t attempts = 0;
    std::size_t enables = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PreStart::UsableDeviceAddress(c.address).has_value(), c.usable);
        settings.SetValue("Addr", c.address);
        worker.RequestConnect();
        // Refused requests also disable and enable the settings, so the total grows by two for
        // each case, reaching 20 after ten.
        observer.WaitUntilIdle(enables += 2);
        // Nothing listens, so usable addresses fail to connect as well, but they do reach the
        // connector: three attempts by the end of the loop.
        if (c.usable) ++attempts;
        EXPECT_EQ(connector.Attempts().size(), attempts);
        if (!c.usable) {
            EXPECT_EQ(observer.statuses.back(), (Status{PreStart::AddressRefusedText(c.address), true}));
        }
    }
    // A scan checks the address too: with 0 it ends before its first speed and the count stays at
    // three.
    settings.SetValue("Addr", "0");
    worker.RequestScan();
    observer.WaitUntilIdle(enables + 2);
    EXPECT_EQ(connector.Attempts().size(), attempts);
    Leave();
    AppContext::Instance().m_currentDevice = nullptr;
}
