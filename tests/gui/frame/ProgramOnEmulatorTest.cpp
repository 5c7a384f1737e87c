// zefconf as a person uses it, against zef-emulator on a pseudo-terminal: the application started in this
// process as the program starts (its port settings naming the emulator), commands given from the menu, values
// typed into the tree, and every window that opens modally answered as a person would, with the event loop
// running in between. A program that hangs ends the test process through a watchdog instead of the suite.
#include "FrameTestSupport.h"
#include "ProgramOnEmulator.h"
#include "TreeListTestSupport.h"

#include "app/CKRN6App.h"
#include "app/CMainFrame.h"
#include "app/ExchangeDialog.h"
#include "app/QtUserInterface.h"
#include "app/RecentFileList.h"
#include "app/dialogs/CApply.h"
#include "app/dialogs/CSetupCarrier.h"
#include "controls/TreeListEditBox.h"
#include "document/CKRN6Doc.h"
#include "document/CommandIds.h"
#include "document/ZefDeviceModelFactory.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "view/CKRN6TreeListCtrl.h"
#include "view/CKRN6TreeListView.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace ProgramOnEmulator;
using TreeList::Item;

namespace {

// Texts that begin the boxes the steps wait for.
const QString kReadAfterRange = QStringLiteral("Для обновления значений в конфигураторе следует прочитать");
const QString kFiveTimeouts = QStringLiteral("Так как прошло 5 неудачных попыток чтения");
const QString kConnected = QStringLiteral("Связь с прибором установлена!");
const QString kOtherDeviceConnected = QStringLiteral("Подключен прибор");
const QString kOtherDeviceFile = QStringLiteral("Вы пытаетесь загрузить конфигурацию прибора");

// A configuration of the device type, every value "Нет данных", saved beside the test's files.
std::string SaveConfiguration(const QTemporaryDir& folder, int deviceType) {
    AppContext& app = AppContext::Instance();
    app.m_programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    app.m_deviceType = deviceType;
    CKRN6Doc::RegisterDocClass();
    const std::string path = folder.filePath(QStringLiteral("type%1.zef").arg(deviceType)).toStdString();
    CKRN6Doc document;
    if (!document.LoadDescription() || !document.OnSaveDocument(path)) return {};
    ResetSharedState();
    return path;
}

// Reads the device, then types a new address and a new range into the tree, for one write of both.
void EnterNewAddressAndRange(Program& program) {
    program.ReadAll();
    QCOMPARE(program.Find("0x0004")->m_value, std::string("16"));
    program.Type(program.Find("0x0004"), "17");
    program.Type(program.Find("0x0015"), "3");
}

}  // namespace

class ProgramOnEmulatorTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSharedState(); }
    void networkAndRangeWrittenTogether();
    void theNewRangesBoundsAreShownWhenTheWriteEnds();
    void polledResultsWaitForTheExchangeDialogToClose();
    void stopFromOutsideWhileTheProgramAsks();
    void questionsOfTheExchangeAfterAFileCommand_data();
    void questionsOfTheExchangeAfterAFileCommand();
    void portSettingsThatLoadAnotherDescription();
    void startedWithAFileOfAnotherDeviceType();
    void theLogTellsTheReadsThatFailed();
};

// Writing a new address and a new range in one operation: the new network settings are applied (the apply
// dialog follows the device to its new address) and the range question comes, and the program goes on
// answering.
void ProgramOnEmulatorTest::networkAndRangeWrittenTogether() {
    EmulatorProcess emulator({"--type", "zef100", "--apply-number", kApplyNumber});
    Person person;
    Program program(emulator.Path());
    QVERIFY(program.Start());
    EnterNewAddressAndRange(program);

    person.Answer(kReadAfterRange, QMessageBox::No);
    person.When(Person::Is<Dialogs::CApply>, [](QWidget& w) {
        QTest::mouseClick(w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    person.Answer(kConnected, QMessageBox::Ok);
    {
        Watchdog watchdog(150, "writing the network and range settings", {emulator.Pid()});
        program.Choose(Cmd::WriteChanged);
        QTRY_VERIFY_WITH_TIMEOUT(person.Saw(kReadAfterRange) && person.Saw(kConnected), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    }
    QVERIFY(LogHas(emulator, "rx 10 06 00 04 00 11"));
    QVERIFY(LogHas(emulator, "rx 10 06 00 15 00 03"));
    QCOMPARE(program.Document().m_device.m_settings->GetValue("Addr"), std::string("17"));

    // The program answers: the next read runs at the new address.
    program.Find("0x0004")->SetValueText("Нет данных");
    Watchdog watchdog(150, "reading after the write", {emulator.Pid()});
    program.ReadAll();
    QCOMPARE(program.Find("0x0004")->m_value, std::string("17"));
    QCOMPARE(program.Find("0x0015")->m_value, std::string("3"));
}

// A new range makes the device report new bounds, which the program reads again at the end of the write.
// The rows are refreshed once the exchange dialog has closed: by then the bounds must have been read, or
// the rows keep the old range's bounds (and the refresh reads the tree while the exchange thread still
// writes it). The device thinks a while before each answer, so that the bounds take their time.
void ProgramOnEmulatorTest::theNewRangesBoundsAreShownWhenTheWriteEnds() {
    EmulatorProcess emulator({"--type", "zef100", "--answer-delay-ms", "40"});
    Person person;
    Program program(emulator.Path());
    QVERIFY(program.Start());
    program.ReadAll();
    Parameter* low = program.Find("0x001A");
    Parameter* high = program.Find("0x001C");
    QVERIFY(low && high);
    const std::string oldLow = low->m_value;
    const std::string oldHigh = high->m_value;
    program.Type(program.Find("0x0015"), "3");

    person.Answer(kReadAfterRange, QMessageBox::No);
    {
        Watchdog watchdog(150, "writing a new range", {emulator.Pid()});
        program.Choose(Cmd::WriteChanged);
        QTRY_VERIFY_WITH_TIMEOUT(person.Saw(kReadAfterRange), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    }
    QVERIFY(low->m_value != oldLow || high->m_value != oldHigh);
    CKRN6TreeListCtrl& tree = program.View().Tree();
    QCOMPARE(tree.GetItemText(low->m_row, 3), low->m_value);
    QCOMPARE(tree.GetItemText(high->m_row, 3), high->m_value);
}

// While an operation's exchange dialog is open, the exchange thread has the trees: a polled result that
// arrives meanwhile is shown only once the dialog has closed, never written into a parameter the exchange
// thread may be writing too.
void ProgramOnEmulatorTest::polledResultsWaitForTheExchangeDialogToClose() {
    EmulatorProcess emulator({"--type", "zef100", "--answer-delay-ms", "20"});
    Person person;
    Program program(emulator.Path());
    QVERIFY(program.Start());
    Parameter* polled = program.Document().m_scanners->FindParameterEx("0x0102", nullptr, nullptr, nullptr, 0);
    QVERIFY(polled);
    const std::string marker = "12345";
    bool appliedWhileOpen = true;
    bool sawDialog = false;
    person.When(Person::Is<Dialogs::ExchangeDialog>, [&](QWidget&) {
        sawDialog = true;
        auto record = std::make_unique<ScanRecord>();
        record->parameter = polled;
        record->value = marker;
        AppContext::Instance().m_scanResultQueue.Push(std::move(record));
        program.View().PostScanResult();
        QTest::qWait(100);
        appliedWhileOpen = polled->m_value == marker;
    });
    Watchdog watchdog(150, "reading with a polled result on its way", {emulator.Pid()});
    program.ReadAll();
    QVERIFY(sawDialog);
    QVERIFY(!appliedWhileOpen);
    QTRY_COMPARE(AppContext::Instance().m_scanResultQueue.Size(), std::size_t{0});
}

// SIGTERM while the program waits for the person's answer after such a write: every wait ends, the windows
// close and the run ends with 205.
void ProgramOnEmulatorTest::stopFromOutsideWhileTheProgramAsks() {
    EmulatorProcess emulator({"--type", "zef100", "--apply-number", kApplyNumber});
    Person person;
    Program program(emulator.Path());
    QVERIFY(program.Start());
    EnterNewAddressAndRange(program);

    person.When([](QWidget& w) { return Person::IsBox(w, kReadAfterRange); }, [](QWidget&) { raise(SIGTERM); });
    Watchdog watchdog(150, "a stop from outside after the write", {emulator.Pid()});
    program.Choose(Cmd::WriteChanged);
    QTRY_VERIFY_WITH_TIMEOUT(person.Saw(kReadAfterRange), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!program.Frame().isVisible(), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    QVERIFY(!program.Document().m_device.IsTransmitThreadRunning());
    QCOMPARE(program.App().ExitInstance(0), 205);
}

void ProgramOnEmulatorTest::questionsOfTheExchangeAfterAFileCommand_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("File, New") << int(Cmd::FileNew);
    QTest::newRow("File, a recent file") << int(Cmd::FileMru1);
}

// After a new document or an opened file the exchange thread's messages still reach the person: the five
// time-outs of an unplugged device are told.
void ProgramOnEmulatorTest::questionsOfTheExchangeAfterAFileCommand() {
    QFETCH(int, command);
    QTemporaryDir files;
    const std::string recent = SaveConfiguration(files, 1);
    QVERIFY(!recent.empty());
    EmulatorProcess emulator({"--type", "zef100"});
    Person person;
    Program program(emulator.Path());
    QVERIFY(program.Start());
    program.App().RecentFiles().Add(recent);
    program.App().UpdateRecentFileMenu();

    program.Choose(command);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(program.Document().m_device.IsTransmitThreadRunning());
    QCOMPARE(QString::fromStdString(program.Document().GetPathName()),
             command == Cmd::FileNew ? QString() : QString::fromStdString(recent));

    person.Answer(kFiveTimeouts, QMessageBox::Ok);
    emulator.Signal(SIGUSR1);  // unplugged
    Watchdog watchdog(150, "a read of an unplugged device", {emulator.Pid()});
    program.Choose(Cmd::ReadAll);
    QTRY_VERIFY_WITH_TIMEOUT(person.Saw(kFiveTimeouts), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
}

// "Настройка порта" that finds a device of another type and loads its description: the tree shows the new
// description and the exchange thread serves it, as after opening a document.
void ProgramOnEmulatorTest::portSettingsThatLoadAnotherDescription() {
    QTemporaryDir line;
    const std::string link = line.filePath(QStringLiteral("ttyZEF")).toStdString();
    auto emulator = std::make_unique<EmulatorProcess>(std::vector<std::string>{"--type", "zef100", "--link", link});
    Person person;
    Program program(link);
    QVERIFY(program.Start());
    QCOMPARE(AppContext::Instance().m_deviceType.load(), 1);

    // Another device on the line.
    emulator.reset();
    emulator = std::make_unique<EmulatorProcess>(std::vector<std::string>{"--type", "zef10", "--link", link});
    person.When(Person::Is<PreStart::CSetupCarrier>,
                [](QWidget& w) { QTest::mouseClick(static_cast<PreStart::CSetupCarrier&>(w).ConnectButton(), Qt::LeftButton); });
    person.Answer(kConnected, QMessageBox::Ok);
    person.Answer(kOtherDeviceConnected, QMessageBox::Yes);
    program.Choose(Cmd::PortSettings);
    QTRY_VERIFY_WITH_TIMEOUT(person.Saw(kOtherDeviceConnected), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    QCOMPARE(AppContext::Instance().m_deviceType.load(), 0);

    CKRN6TreeListCtrl& tree = program.View().Tree();
    QVERIFY(program.View().RootItem());
    QCOMPARE(tree.GetItemText(program.View().DeviceItem(), 0), std::string("Преобразователь ЗЕФ10"));
    QVERIFY(program.Document().m_device.IsTransmitThreadRunning());
    QVERIFY(program.Document().m_device.IsScanThreadRunning());

    Watchdog watchdog(150, "a read after the description was loaded", {emulator->Pid()});
    program.ReadAll();
    QCOMPARE(program.Find("0x0001")->m_value, std::string("ZEF10"));
    QCOMPARE(tree.GetItemText(tree.FindItemByObject(program.Find("0x0001")), 3), std::string("ZEF10"));
}

// Started with a file of another device type than the connected one, "No" keeps the program with a new
// document for the device.
void ProgramOnEmulatorTest::startedWithAFileOfAnotherDeviceType() {
    QTemporaryDir files;
    const std::string zef10File = SaveConfiguration(files, 0);
    QVERIFY(!zef10File.empty());
    EmulatorProcess emulator({"--type", "zef100"});
    Person person;
    person.Answer(kOtherDeviceFile, QMessageBox::No);
    Program program(emulator.Path(), {zef10File});
    QVERIFY(program.Start());
    QVERIFY(person.Saw(kOtherDeviceFile));
    QCOMPARE(AppContext::Instance().m_deviceType.load(), 1);
    QCOMPARE(program.Document().GetPathName(), std::string());
    QCOMPARE(program.View().Tree().GetItemText(program.View().DeviceItem(), 0), std::string("Преобразователь ЗЕФ100"));
    QVERIFY(program.Document().m_device.IsTransmitThreadRunning());
}

// The device unplugged in the middle of reading everything: every read that failed says so in the log with
// its error text instead of a value, the counter counts only the parameters read, and the last line says
// how many failed.
void ProgramOnEmulatorTest::theLogTellsTheReadsThatFailed() {
    // The bytes take their time on the line, so the unplug comes while the read runs.
    EmulatorProcess emulator({"--type", "zef100", "--timing"});
    Person person;
    person.Answer(kFiveTimeouts, QMessageBox::Ok);
    Program program(emulator.Path());
    QVERIFY(program.Start());
    QStringList lines;
    QString counter;
    Dialogs::ExchangeDialogHost& host = program.App().Ui().Host();
    connect(&host, &Dialogs::ExchangeDialogHost::closing, this, [&](Dialogs::ExchangeDialog* dialog) {
        lines = dialog->LogLines();
        counter = dialog->CounterText();
    });
    QTimer unplug;
    connect(&unplug, &QTimer::timeout, this, [&] {
        if (host.Current() && host.Current()->LogLines().filter(QStringLiteral("  Чтение: ")).size() >= 6) {
            emulator.Signal(SIGUSR1);
            unplug.stop();
        }
    });
    unplug.start(5);
    {
        Watchdog watchdog(150, "a read of a device unplugged on the way", {emulator.Pid()});
        program.ReadAll();
        QTRY_VERIFY_WITH_TIMEOUT(person.Saw(kFiveTimeouts), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    }
    const QString reading = QStringLiteral("  Чтение: ");
    const QString timeout = QStringLiteral("Таймаут при передаче данных (нет связи)");
    int read = 0;
    int failed = 0;
    for (const QString& line : lines) {
        if (!line.startsWith(reading)) continue;
        if (line.contains(timeout)) {
            ++failed;
            QVERIFY2(!line.contains(QStringLiteral(" = ")), qPrintable(line));
        } else {
            ++read;
        }
    }
    QCOMPARE(failed, 5);
    QVERIFY(read >= 6);
    const QStringList counted = counter.split(QStringLiteral(" из "));
    QCOMPARE(counted.size(), 2);
    QCOMPARE(counted[0].toInt(), read);
    QVERIFY2(lines.last().contains(QStringLiteral("ошибок обмена: 5 из %1.").arg(counted[1])), qPrintable(lines.last()));
}

QTEST_MAIN(ProgramOnEmulatorTest)
#include "ProgramOnEmulatorTest.moc"
