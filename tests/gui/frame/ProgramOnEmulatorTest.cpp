// zefconf as a person uses it, against zef-emulator on a pseudo-terminal: the application started in this
// process as the program starts (its port settings naming the emulator), commands given from the menu, values
// typed into the tree, and every window that opens modally answered as a person would, with the event loop
// running in between. A program that hangs ends the test process through a watchdog instead of the suite.
#include "EmulatorProcess.h"
#include "FrameTestSupport.h"
#include "TreeListTestSupport.h"

#include "app/CKRN6App.h"
#include "app/CKRN6Doc.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/RecentFileList.h"
#include "app/ZefDeviceModelFactory.h"
#include "app/dialogs/CApply.h"
#include "app/dialogs/CSetupCarrier.h"
#include "controls/TreeListEditBox.h"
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

using TreeList::Item;

namespace {

constexpr int kPatienceMs = 30000;
constexpr const char* kApplyNumber = "43690";

// Texts that begin the boxes the steps wait for.
const QString kReadAfterRange = QStringLiteral("Для обновления значений в конфигураторе следует прочитать");
const QString kFiveTimeouts = QStringLiteral("Так как прошло 5 неудачных попыток чтения");
const QString kConnected = QStringLiteral("Связь с прибором установлена!");
const QString kOtherDeviceConnected = QStringLiteral("Подключен прибор");
const QString kOtherDeviceFile = QStringLiteral("Вы пытаетесь загрузить конфигурацию прибора");

// Ends the test process when a step has not come back in time: the program hangs (its user-interface
// thread no longer runs the event loop, so no check of the test would ever run again).
class Watchdog {
public:
    Watchdog(int seconds, const char* what, std::vector<pid_t> alsoEnd)
        : m_thread([this, seconds, what, alsoEnd] {
              std::unique_lock hold(m_lock);
              if (m_done.wait_for(hold, std::chrono::seconds(seconds), [this] { return m_finished; })) return;
              std::fprintf(stderr, "FAIL!  %s has not ended within %d s: the program hangs\n", what, seconds);
              for (pid_t pid : alsoEnd) kill(pid, SIGKILL);
              std::_Exit(EXIT_FAILURE);
          }) {}
    ~Watchdog() {
        {
            std::lock_guard hold(m_lock);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Answers the windows that open modally, as a person at the screen: a rule names the window by a test of it
// and says what to do; every window that opens is noted (a box by its text, a dialog by its title). What a
// rule does runs as an event of its own, so a window it opens in turn is answered too.
class Person : public QObject {
public:
    using Test = std::function<bool(QWidget&)>;
    using Act = std::function<void(QWidget&)>;

    Person() {
        connect(&m_look, &QTimer::timeout, this, &Person::Look);
        m_look.start(20);
    }
    void When(Test test, Act act) { m_rules.push_back({std::move(test), std::move(act)}); }
    // A message box whose text begins so gets this button.
    void Answer(const QString& textStart, QMessageBox::StandardButton button) {
        When([textStart](QWidget& w) { return IsBox(w, textStart); },
             [button](QWidget& w) { QTest::mouseClick(static_cast<QMessageBox&>(w).button(button), Qt::LeftButton); });
    }
    bool Saw(const QString& textStart) const {
        return std::any_of(m_seen.begin(), m_seen.end(), [&](const QString& s) { return s.startsWith(textStart); });
    }
    const QStringList& Seen() const { return m_seen; }

    static bool IsBox(QWidget& w, const QString& textStart) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        return box && box->text().startsWith(textStart);
    }
    template <typename Dialog>
    static bool Is(QWidget& w) {
        return qobject_cast<Dialog*>(&w) != nullptr;
    }

private:
    struct Rule {
        Test test;
        Act act;
    };
    void Look() {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || std::any_of(m_noted.begin(), m_noted.end(), [window](const auto& p) { return p == window; }))
            return;
        m_noted.push_back(window);
        auto* box = qobject_cast<QMessageBox*>(window);
        m_seen << (box ? box->text() : window->windowTitle());
        for (const Rule& rule : m_rules) {
            if (!rule.test(*window)) continue;
            QPointer<QWidget> target(window);
            QTimer::singleShot(0, this, [target, act = rule.act] {
                if (target) act(*target);
            });
            return;
        }
    }

    QTimer m_look;
    std::vector<Rule> m_rules;
    std::vector<QPointer<QWidget>> m_noted;
    QStringList m_seen;
};

// The program started as a person starts it, with no option: its settings (a folder of the test's own) name
// the emulator's pseudo-terminal as the port, so the document connects to the device as it is made.
class Program {
public:
    Program(const std::string& port, std::vector<std::string> arguments = {})
        : m_settingsPath(m_settings.path() + QStringLiteral("/KESMAR")), m_arguments(std::move(arguments)) {
        ResetSharedState();
        QSettings ini(m_settingsPath + QStringLiteral("/ZEF.conf"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("port_name"), QString::fromStdString(port));
        ini.setValue(QStringLiteral("address"), 16);
        ini.setValue(QStringLiteral("baud_rate"), 9600);
        ini.setValue(QStringLiteral("byte_size"), 8);
        ini.setValue(QStringLiteral("stop_bits"), 1);
        ini.setValue(QStringLiteral("parity_scheme"), 3);
        ini.setValue(QStringLiteral("apply_number"), QString::fromLatin1(kApplyNumber));
    }
    ~Program() {
        if (m_app) {
            if (CMainFrame* frame = m_app->MainFrame()) frame->CloseWithoutPrompt();
            m_app.reset();
        }
        ResetSharedState();
    }

    bool Start() {
        m_app = std::make_unique<CKRN6App>(m_settingsPath.toStdString());
        m_app->SetDeviceModelFactory(&m_models);
        std::vector<const char*> argv{"zefconf"};
        for (const std::string& a : m_arguments) argv.push_back(a.c_str());
        if (!m_app->InitInstance(static_cast<int>(argv.size()), argv.data())) return false;
        // A person waits while the closing text stays; the test need not.
        Document().m_device.m_closingPauseMs = 100;
        return Frame().isVisible();
    }

    CKRN6App& App() { return *m_app; }
    CMainFrame& Frame() { return *m_app->MainFrame(); }
    CKRN6Doc& Document() { return *m_app->Document(); }
    CKRN6TreeListView& View() { return *dynamic_cast<CKRN6TreeListView*>(Frame().View()); }
    // The first parameter of that name in the main tree.
    Parameter* Find(const char* name) { return Document().m_root->FindParameterEx(name, nullptr, nullptr, nullptr, 0); }

    // A click on the menu item of the command. The modal windows it opens run their loops inside the
    // click, answered by the person; it returns when the command's own window has closed.
    void Choose(int command) {
        QAction* action = Frame().Action(command);
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }
    // Reads everything; the exchange dialog closes by itself.
    void ReadAll() {
        Choose(Cmd::ReadAll);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    }
    // Double-clicks the parameter's value, types the text and presses Enter.
    void Type(Parameter* parameter, const char* text) {
        QVERIFY(parameter);
        CKRN6TreeListCtrl& tree = View().Tree();
        const Item row = tree.FindItemByObject(parameter);
        QVERIFY(row);
        tree.Expand(tree.GetParentItem(row));
        tree.EnsureVisible(row);
        QCoreApplication::processEvents();
        DoubleClickCell(tree, row, 3);
        QTRY_VERIFY(tree.ActiveEditBox());
        tree.ActiveEditBox()->selectAll();
        QTest::keyClicks(tree.ActiveEditBox(), QString::fromUtf8(text));
        QTest::keyClick(tree.ActiveEditBox(), Qt::Key_Return);
        QTRY_COMPARE(QString::fromStdString(parameter->m_value), QString::fromUtf8(text));
    }

private:
    QTemporaryDir m_settings;
    QString m_settingsPath;
    std::vector<std::string> m_arguments;
    ZefDeviceModelFactory m_models;
    std::unique_ptr<CKRN6App> m_app;
};

bool LogHas(const EmulatorProcess& emulator, const std::string& text) {
    for (const std::string& line : emulator.LogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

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
    void stopFromOutsideWhileTheProgramAsks();
    void questionsOfTheExchangeAfterAFileCommand_data();
    void questionsOfTheExchangeAfterAFileCommand();
    void portSettingsThatLoadAnotherDescription();
    void startedWithAFileOfAnotherDeviceType();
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

QTEST_MAIN(ProgramOnEmulatorTest)
#include "ProgramOnEmulatorTest.moc"
