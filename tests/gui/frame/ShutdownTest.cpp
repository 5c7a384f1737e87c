// How a run ends: the order of the shut-down, the question about saving, a stop from outside, the watcher
// threads, and the options that end the program at once.
#include "FrameTestSupport.h"
#include "app/BatchWatcherThread.h"
#include "app/CMainFrame.h"
#include "app/ExitWatcherThread.h"
#include "devices/QVP01.h"
#include "document/CKRN6Doc.h"
#include "document/ZefDeviceModelFactory.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"
#include "model/Text.h"
#include "platform/NamedSemaphore.h"

#include <QtTest>

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

// The ZEF model, noting whether the device's threads still ran when it went.
std::atomic<int> g_threadsRunningAtModelEnd{-1};

// Leaves its finding in g_threadsRunningAtModelEnd as it is destroyed: 1 if the transmit or the
// scan thread still ran, 0 if neither did. The test sets -1 beforehand, so a model that was never
// destroyed can be told from one that went in good order.
class WatchedModel : public BaseDevice::CQVP01 {
public:
    using BaseDevice::CQVP01::CQVP01;
    ~WatchedModel() override {
        // With no current device the result is 0, the same as with both threads stopped.
        Device* device = g_device;
        g_threadsRunningAtModelEnd = device && (device->IsTransmitThreadRunning() || device->IsScanThreadRunning());
    }
};

// Gives a WatchedModel for the types 0 to 3 and null for any other number. The application gets a
// pointer to the factory, so a test declares it before the application and it outlives it.
class WatchedModels : public DeviceModelFactory {
public:
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int deviceType, CKRN6Doc& document) override {
        if (deviceType < 0 || deviceType > 3) return nullptr;
        return std::make_unique<WatchedModel>(&document);
    }
};

// The process id keeps test processes that run at the same time from sharing a semaphore.
std::string SemaphoreName() { return Text::Format("/ZefTest_Shutdown_%d", static_cast<int>(getpid())); }

void PostFromOutside(const std::string& name) {
    // Without O_CREAT this opens an existing semaphore only, so the side that listens must have
    // created it first.
    sem_t* caller = sem_open(name.c_str(), 0);
    QVERIFY(caller != SEM_FAILED);
    sem_post(caller);
    sem_close(caller);
}

// Records the order in which the exit watcher acts.
struct HookLog {
    // The hooks may be called from the watcher's thread, so adding a step takes the lock. The test
    // reads the steps without it, but only after joining the watcher.
    std::mutex lock;
    QStringList steps;
    void Add(const char* step) {
        std::lock_guard hold(lock);
        steps.append(step);
    }
    // The hooks keep a pointer to this log, which must therefore outlive the watcher that gets
    // them.
    ExitWatcherThread::Hooks Hooks() {
        ExitWatcherThread::Hooks hooks;
        hooks.stopBatchWatcher = [this] { Add("stop batch watcher"); };
        hooks.stopExchange = [this] { Add("stop exchange"); };
        hooks.closeMainWindow = [this] { Add("close"); };
        return hooks;
    }
};

}  // namespace

class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and again before each data row, so no row starts
    // with what another left.
    void init() { ResetSharedState(); }
    void threadsStopBeforeTheDeviceModelGoes();
    void closingAsksToSaveAModifiedDocument_data();
    void closingAsksToSaveAModifiedDocument();
    void stopFromOutsideStopsTheExchangeAndClosesWithoutAsking();
    void exitWatcherActsInOrder_data();
    void exitWatcherActsInOrder();
    void batchWatcherHandsOverOnlyAtTheBatchsEnd();
    void testOptionEndsTheProgramWithOrWithoutAFile_data();
    void testOptionEndsTheProgramWithOrWithoutAFile();
    void calibrateRunEndsAtOnceWithItsOwnCode();
};

void ShutdownTest::threadsStopBeforeTheDeviceModelGoes() {
    WatchedModels models;
    g_threadsRunningAtModelEnd = -1;
    {
        StartedApp started(1, &models);
        QVERIFY(started.Started());
        QVERIFY(started.Document().m_device.IsTransmitThreadRunning());
        QCOMPARE(GetCurrentDocument(), &started.Document());
        QVERIFY(started.Frame().close());
        // Checked while `started` still lives: closing the window must itself destroy the model. A
        // value of -1 here would mean that the model is still there, 1 that a thread outlived its
        // stop.
        QCOMPARE(g_threadsRunningAtModelEnd.load(), 0);
        QVERIFY(!AppContext::Instance().m_currentDevice.load());
    }
    // The document may stay registered until the application object goes, so this is checked after
    // the scope.
    QVERIFY(!GetCurrentDocument());
}

void ShutdownTest::closingAsksToSaveAModifiedDocument_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("no: closes") << Mb::IdNo << true;
    QTest::newRow("cancel: stays") << Mb::IdCancel << false;
}

void ShutdownTest::closingAsksToSaveAModifiedDocument() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    StartedApp started;
    ScopedUserInterface boxes;
    // The answer is queued before the close, which asks its question and needs the reply within
    // the same call.
    boxes.ui.answers.push_back(answer);
    started.Document().SetModifiedFlag(true);
    QCOMPARE(started.Frame().close(), closed);
    QCOMPARE(boxes.ui.boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(boxes.ui.boxes[0].text), QString("Сохранить изменения в Безымянный?"));
    QCOMPARE(boxes.ui.boxes[0].style, unsigned(Mb::YesNoCancel | Mb::IconQuestion));
    // A document without changes closes without a question.
    started.Document().SetModifiedFlag(false);
    // In the "cancel" row this is the close that succeeds; in the "no" row the window has already
    // closed. In both, the count stays at the one box from before.
    QVERIFY(started.Frame().close());
    QCOMPARE(boxes.ui.boxes.size(), size_t(1));
}

void ShutdownTest::stopFromOutsideStopsTheExchangeAndClosesWithoutAsking() {
    const std::string name = SemaphoreName();
    // Removes a semaphore that an earlier, broken-off run with the same process id may have left,
    // along with any post still in it.
    sem_unlink(name.c_str());
    {
        // The option takes the name without its leading slash: "/ZefTest_Shutdown_123" is passed
        // as "/exitevent:ZefTest_Shutdown_123".
        StartedApp started(1, nullptr, {"/exitevent:" + name.substr(1)});
        QVERIFY(started.Started());
        QVERIFY(AppContext::Instance().m_externalExitEvent);
        ScopedUserInterface boxes;
        // A modified document would normally bring up the question about saving, which gives the
        // check for no boxes its meaning.
        started.Document().SetModifiedFlag(true);
        PostFromOutside(name);
        QTRY_VERIFY(!started.Frame().isVisible());
        QVERIFY(boxes.ui.boxes.empty());
        QVERIFY(started.Document().m_device.m_stopEvent.IsSet());
        // The argument is 0, yet the code for a stop from outside comes back.
        QCOMPARE(started.App().ExitInstance(0), 205);
    }
    sem_unlink(name.c_str());
}

void ShutdownTest::exitWatcherActsInOrder_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("status");
    const QStringList outside{"stop batch watcher", "stop exchange", "close"};
    // Here the window is already going, so the watcher has nothing to close and the exit status
    // stays 0. The other causes add the close as the last step and set 0x20.
    QTest::newRow("main window goes") << "app exit" << QStringList{"stop batch watcher", "stop exchange"} << 0;
    QTest::newRow("external event") << "external" << outside << 0x20;
    QTest::newRow("SIGTERM") << "SIGTERM" << outside << 0x20;
    QTest::newRow("SIGINT") << "SIGINT" << outside << 0x20;
}

void ShutdownTest::exitWatcherActsInOrder() {
    QFETCH(QString, cause);
    QFETCH(QStringList, steps);
    QFETCH(int, status);
    const std::string name = SemaphoreName();
    sem_unlink(name.c_str());
    // Opened before the watcher starts and before PostFromOutside, which cannot create it. It is
    // declared ahead of the watcher, so it also outlives it.
    std::unique_ptr<NamedSemaphore> external = NamedSemaphore::Open(name);
    Event appExit(Event::ResetMode::Manual, false);
    HookLog log;
    {
        // The watcher must exist before the signal is raised: the default action of SIGTERM and
        // SIGINT would end the test process itself.
        ExitWatcherThread watcher(appExit, external.get(), log.Hooks());
        if (cause == "app exit") appExit.Set();
        else if (cause == "external") PostFromOutside(name);
        else raise(cause == "SIGTERM" ? SIGTERM : SIGINT);
        // After the join no hook can still be running, so the steps and the status are final.
        watcher.Join();
    }
    QCOMPARE(log.steps, steps);
    QCOMPARE(int(AppContext::Instance().m_exitStatus.load()), status);
    sem_unlink(name.c_str());
}

void ShutdownTest::batchWatcherHandsOverOnlyAtTheBatchsEnd() {
    // Auto reset matters: the first watcher uses up the signal, so the second one finds the batch
    // not ended.
    Event done(Event::ResetMode::Auto, false);
    std::atomic<int> handed{0};
    {
        BatchWatcherThread watcher(done, [&] { ++handed; });
        // The scope ends right after this, so the watcher is stopped almost as the batch ends. The
        // end must still be handed over, once.
        done.Set();
    }
    QCOMPARE(handed.load(), 1);
    {
        // Stopped before the batch ended: nothing is handed over, and the stop does not wait for it.
        BatchWatcherThread watcher(done, [&] { ++handed; });
    }
    QCOMPARE(handed.load(), 1);
}

void ShutdownTest::testOptionEndsTheProgramWithOrWithoutAFile_data() {
    QTest::addColumn<bool>("withFile");
    QTest::newRow("no file") << false;
    QTest::newRow("a file named") << true;
}

void ShutdownTest::testOptionEndsTheProgramWithOrWithoutAFile() {
    QFETCH(bool, withFile);
    QTemporaryDir folder;
    const std::string file = folder.filePath("saved.zef").toStdString();
    {
        // Writes the file with a complete run of its own, which ends with this scope before the
        // application under test is made.
        StartedApp started;
        QVERIFY(started.Document().OnSaveDocument(file));
    }
    ResetSharedState();
    AppContext::Instance().m_deviceType = 1;
    QTemporaryDir settings;
    CKRN6App app(settings.path().toStdString());
    std::vector<const char*> argv{"zefconf", "/silent", "/test"};
    if (withFile) argv.push_back(file.c_str());
    // False means that the run ended during the start, so there is no main window and no event
    // loop to wait for.
    QVERIFY(!app.InitInstance(static_cast<int>(argv.size()), argv.data()));
    QVERIFY(!app.MainFrame());
    // The port stays closed: no device answered the test.
    QCOMPARE(app.ExitInstance(0), 210);
}

void ShutdownTest::calibrateRunEndsAtOnceWithItsOwnCode() {
    ResetSharedState();
    AppContext::Instance().m_deviceType = 1;
    QTemporaryDir settings;
    ZefDeviceModelFactory models;
    CKRN6App app(settings.path().toStdString());
    app.SetDeviceModelFactory(&models);
    const char* argv[] = {"zefconf", "/silent", "/calibrate"};
    // Unlike the test option, this start succeeds and makes a main window, which closes once the
    // event loop runs; hence the wait that follows.
    QVERIFY(app.InitInstance(3, argv));
    QTRY_VERIFY(!app.MainFrame()->isVisible());
    // The run's own code takes precedence over the 0 passed in.
    QCOMPARE(app.ExitInstance(0), 214);
}

QTEST_MAIN(ShutdownTest)
#include "ShutdownTest.moc"
