// The shell dialogs against zef-emulator on a pseudo-terminal: the setup connects and scans for the
// device's baud rate, the single request reads and writes by name, and the apply dialog follows the device
// to its new address and baud rate.
#include "EmulatorProcess.h"
#include "ModalWindow.h"
#include "Screenshot.h"
#include "fakes/RecordingUserInterface.h"

#include "app/dialogs/CApply.h"
#include "app/dialogs/CSetupCarrier.h"
#include "app/dialogs/CSinglePoint.h"
#include "app/dialogs/DeviceSetupConnector.h"
#include "app/dialogs/ShellDialogs.h"
#include "controls/grid/CSetupTableCtrl.h"
#include "document/CKRN6Doc.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// An upper limit for the waits on a signal or a status text. A wait ends as soon as its condition
// holds, so the full minute passes only when a test fails.
constexpr int kPatienceMs = 60000;
// Used twice in the same test: on the emulator's command line and as the value written to 0x0011.
// The two must agree for the emulator to take the apply command.
constexpr const char* kApplyNumber = "43690";
// The least answer time-out the program waits: on a loaded machine the emulator may not be scheduled within
// the 220 ms of 9600 baud, and an answer that comes late is no silent device.
constexpr const char* kAnswerTimeoutVariable = "ZEF_ANSWER_TIMEOUT_MS";
// Text and not a number, since it goes into an environment variable. init() sets it, and the tests
// that have to wait out a silent device remove it again.
constexpr const char* kAnswerTimeoutMargin = "2000";

// Expected messages are looked up by id, so a test follows the string table and not a copy of its
// wording.
QString Text(int id) { return QString::fromStdString(Resources::String(id)); }

// The device link's port settings pointed at the emulator, 9600 baud, address 16.
void PointAt(Device& device, const EmulatorProcess& emulator) {
    // Comes before the SetValue calls, so that setting up the parameters cannot undo the values
    // chosen here.
    device.m_settings->InitParameters();
    device.m_settings->SetValue("Port", emulator.Path());
    device.m_settings->SetValue("0x0005", "9600");
    device.m_settings->SetValue("Addr", "16");
    device.m_settings->SetValue("Sbit", "1");
}

// The ZEF100's description loaded and the device link's port open on the emulator.
bool OpenOnEmulator(CKRN6Doc& doc, const EmulatorProcess& emulator) {
    // The description comes before the port, and a failed load leaves the port closed. OpenPort()
    // reports success as 0, which is turned into true here. The callers set the device type in
    // AppContext before this call.
    if (!doc.LoadDescription()) return false;
    PointAt(doc.m_device, emulator);
    return doc.m_device.OpenPort(false) == 0;
}

QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
    return lines;
}

}  // namespace

class EmulatorDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function. AppContext is shared by the whole process, so whatever a
    // former test left in it has to be put back here.
    void init() {
        m_ui = std::make_unique<ScopedUserInterface>();
        AppContext& app = AppContext::Instance();
        app.m_options.Clear();
        // Neither 0 nor 1, the types these tests expect for the ZEF10 and the ZEF100. A type found
        // later was therefore set by the test or by the code it runs.
        app.m_deviceType = -1;
        app.m_programFolder = ZEF_BIN_FOLDER;
        // Set anew each time, because the environment belongs to the process and some tests unset
        // the variable.
        qputenv(kAnswerTimeoutVariable, kAnswerTimeoutMargin);
    }
    void cleanup() { m_ui.reset(); }

    void theSetupConnects() {
        // Declared before the device, so the emulator is still running when the device goes.
        EmulatorProcess emulator({"--type", "zef100"});
        Device device;
        PointAt(device, emulator);
        PreStart::DeviceSetupConnector connector(device);
        PreStart::CSetupCarrier dialog(connector, device.m_stopEvent, *device.m_settings, true);
        // The spy is attached before the dialog opens, so no finish can be missed. open() returns
        // at once, unlike exec(), which leaves the test free to press the button.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        dialog.ConnectButton()->click();
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), PreStart::CSetupCarrier::kResultConnected);
        QCOMPARE(AppContext::Instance().m_deviceType.load(), 1);
        // The message box is recorded and not shown, so it cannot block the test.
        QCOMPARE(m_ui->ui.boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_ui->ui.boxes[0].text), Text(207));
        Screenshot::Save(dialog, QStringLiteral("setup-dialog-connected"));
    }

    void theScanFindsTheDeviceAt19200() {
        // Each speed the device does not hear waits out the time-outs: the program's own, or the scan takes
        // minutes. The four tries at the right speed are its margin.
        qunsetenv(kAnswerTimeoutVariable);
        // The emulator talks at 19200 while PointAt() sets 9600, so a connection is possible only
        // after the scan has changed the speed.
        EmulatorProcess emulator({"--type", "zef100", "--baud", "19200"});
        Device device;
        PointAt(device, emulator);
        PreStart::DeviceSetupConnector connector(device);
        PreStart::CSetupCarrier dialog(connector, device.m_stopEvent, *device.m_settings, true);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        dialog.ScanButton()->click();
        // Compares just the beginning of the text, because the speed that follows it changes as
        // the scan goes on.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.StatusLine()->text().startsWith(QStringLiteral("Идет сканирование на скорости")),
                                 kPatienceMs);
        Screenshot::Save(dialog, QStringLiteral("setup-dialog-scanning"));
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), PreStart::CSetupCarrier::kResultConnected);
        // The speed found has to arrive in two places: the link's settings, and the grid's value
        // cell checked below.
        QCOMPARE(device.m_settings->GetValue("0x0005"), std::string("19200"));
        QCOMPARE(dialog.Table()->GetItemText(dialog.Table()->FindRow(device.m_settings->FindParameter("0x0005")), 1),
                 std::string("19200"));
        // The port stays at the speed found.
        Parameter address("0x0004");
        // No description is loaded in this test, so the type and the register count that a read
        // needs are filled in by hand.
        address.m_type = "int";
        address.m_registerCount = 1;
        QCOMPARE(device.ReadWriteParameter(address, false), 0);
        QCOMPARE(address.m_value, std::string("16"));
    }

    void theSingleRequestReadsAndWritesByName() {
        EmulatorProcess emulator({"--type", "zef100"});
        // Set before LoadDescription(), so that the description is the one for the emulated
        // ZEF100.
        AppContext::Instance().m_deviceType = 1;
        CKRN6Doc doc;
        QVERIFY(doc.LoadDescription());
        PointAt(doc.m_device, emulator);
        QCOMPARE(doc.m_device.OpenPort(false), 0);
        Device& device = doc.m_device;
        // The dialog does its reading and writing through this callback. The lambda refers to the
        // document's device, so the document must outlive the dialog, as the order of declaration
        // ensures.
        Dialogs::CSinglePoint dialog(doc.m_parameters, [&device](Parameter& p, bool write) {
            return device.ReadWriteParameter(p, write);
        });
        dialog.show();

        struct Step {
            const char* name;
            bool write;
            const char* value;
            QStringList lines;
        };
        // The order counts: a write of 10 to 0x0020 is followed by a read that expects 10, and
        // 0x0014 is treated likewise. The first read expects 16, the address the emulator is
        // reached at.
        const Step steps[] = {
            {"0x0004", false, "", {"0x0004 (Сетевой адрес)", "Нет ошибок; строковая нотация ответа:", "16"}},
            {"0x0020", true, "10", {"0x0020 (Время усреднения, с)", "Нет ошибок; записано. Обратно вернулось='10'"}},
            {"0x0020", false, "", {"0x0020 (Время усреднения, с)", "Нет ошибок; строковая нотация ответа:", "10"}},
            {"0x0014", true, "Температура",
             {"0x0014 (Величина на выходе)", "Нет ошибок; записано. Обратно вернулось='Температура'"}},
            {"0x0014", false, "", {"0x0014 (Величина на выходе)", "Нет ошибок; строковая нотация ответа:", "Температура"}},
            {"!0x0001", false, "", {"!0x0001 (Тип прибора)", "Нет ошибок; строковая нотация ответа:", "ZEF100"}},
        };
        for (const Step& s : steps) {
            dialog.NameCombo()->setEditText(QString::fromLatin1(s.name));
            (s.write ? dialog.WriteButton() : dialog.ReadButton())->click();
            // Set after the write button is pressed, and left alone for reads. Values may be
            // Cyrillic, hence the conversion from UTF-8, while the names above are plain ASCII.
            if (s.write) dialog.ValueCombo()->setEditText(QString::fromStdString(s.value));
            dialog.ExecuteButton()->click();
            // The whole log is compared after each step, so an execution has to replace the lines
            // of the one before it and not add to them.
            QCOMPARE(Lines(*dialog.Log()), s.lines);
        }
        Screenshot::Save(dialog, QStringLiteral("single-point-emulator"));
    }

    void applyFollowsTheDeviceToItsNewSettings() {
        EmulatorProcess emulator({"--type", "zef100", "--apply-number", kApplyNumber});
        AppContext::Instance().m_deviceType = 1;
        CKRN6Doc doc;
        QVERIFY(OpenOnEmulator(doc, emulator));
        Device& device = doc.m_device;
        DescBranch* network = device.m_networkBranch;
        QVERIFY(network);

        // New settings into the device, then the apply command, as the document's write and apply do.
        QCOMPARE(device.ReadParameterFromDevice(*network->FindParameter("0x0007"), false), 0);
        // The first element spells out std::pair to give the list its element type; the second can
        // then be bare braces.
        for (auto [name, value] : {std::pair{"0x0004", "5"}, {"0x0005", "19200"}}) {
            Parameter& p = *network->FindParameter(name);
            // SetValueFromText() reports success as 1, whereas the device calls around it report
            // it as 0.
            QCOMPARE(p.SetValueFromText(value, false), 1);
            QCOMPARE(device.WriteParameterToDevice(p, 1), 0);
        }
        // Built by hand and not looked up in the network branch. It is written after the address
        // and the speed, because the device goes over to them on this command.
        Parameter apply("0x0011");
        apply.m_type = "int";
        apply.m_registerCount = 1;
        apply.m_value = kApplyNumber;
        QCOMPARE(device.WriteParameterToDevice(apply, 1), 0);

        Dialogs::CApply dialog;
        // Has to be set before open(), since the settings text is checked straight afterwards.
        dialog.m_device = &device;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        // The text shows the new values, although the link itself still stands at 9600 baud and
        // address 16.
        QCOMPARE(dialog.SettingsText()->text(), QStringLiteral("Скорость: 19200\nКол-во стоп-бит: 1\nАдрес: 5\n"));
        Screenshot::Save(dialog, QStringLiteral("apply-dialog"));
        dialog.accept();
        // No wait is needed: accept() returns after the device has been tried and the dialog has
        // finished.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(device.m_settings->GetValue("Addr"), std::string("5"));
        QCOMPARE(device.m_settings->GetValue("0x0005"), std::string("19200"));
        QCOMPARE(m_ui->ui.boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_ui->ui.boxes[0].text), Text(207));
        // The mask 0xF0 leaves the icon part of the style, so the choice of buttons does not
        // affect the comparison.
        QCOMPARE(m_ui->ui.boxes[0].style & 0xF0, Mb::IconInformation);
        // The program goes on talking to the device there.
        Parameter& address = *network->FindParameter("0x0004");
        // Emptied first, because the "5" set earlier would otherwise satisfy the check without any
        // answer from the device.
        address.m_value.clear();
        QCOMPARE(device.ReadParameterFromDevice(address, false), 0);
        QCOMPARE(address.m_value, std::string("5"));
    }

    // Without the apply command the device keeps its old settings: OK says that it did not answer.
    void applyTellsWhenTheDeviceDoesNotAnswer() {
        EmulatorProcess emulator({"--type", "zef100"});
        AppContext::Instance().m_deviceType = 1;
        CKRN6Doc doc;
        QVERIFY(OpenOnEmulator(doc, emulator));
        Device& device = doc.m_device;
        // The address 7 is written but not applied, so the emulator goes on listening at 16 and
        // the dialog finds silence at 7.
        Parameter& address = *device.m_networkBranch->FindParameter("0x0004");
        QCOMPARE(address.SetValueFromText("7", false), 1);
        QCOMPARE(device.WriteParameterToDevice(address, 1), 0);

        // The port the dialog opens again waits out the silence at the new address with the program's own
        // time-out.
        qunsetenv(kAnswerTimeoutVariable);
        Dialogs::CApply dialog;
        dialog.m_device = &device;
        dialog.open();
        dialog.accept();
        // The link's settings keep the new address even though nothing answered there.
        QCOMPARE(device.m_settings->GetValue("Addr"), std::string("7"));
        QCOMPARE(m_ui->ui.boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_ui->ui.boxes[0].text), Text(262));
        QCOMPARE(m_ui->ui.boxes[0].style & 0xF0, Mb::IconStop);
    }

    // A speed typed into the tree but never written: the device still answers at the old one, so the port
    // stays there and the dialog says why.
    void applyLeavesAnUnwrittenSpeedAlone() {
        EmulatorProcess emulator({"--type", "zef100"});
        AppContext::Instance().m_deviceType = 1;
        CKRN6Doc doc;
        QVERIFY(OpenOnEmulator(doc, emulator));
        Device& device = doc.m_device;
        DescBranch* network = device.m_networkBranch;
        // Reads all three listed settings, so that the speed typed below differs from a value
        // known to be the device's.
        for (const char* name : {"0x0004", "0x0005", "0x0007"})
            QCOMPARE(device.ReadParameterFromDevice(*network->FindParameter(name), false), 0);
        QCOMPARE(network->FindParameter("0x0005")->SetValueFromText("19200", false), 1);

        Dialogs::CApply dialog;
        dialog.m_device = &device;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The unwritten speed is shown with a remark, while the stop bits and the address 16
        // appear as they were read.
        QCOMPARE(dialog.SettingsText()->text(),
                 QStringLiteral("Скорость: 19200 (не записано в прибор, не применяется)\nКол-во стоп-бит: 1\nАдрес: 16\n"));
        Screenshot::Save(dialog, QStringLiteral("apply-dialog-unwritten"));
        // Presses the real OK button, so the path from the button to accept() is covered as well.
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(device.m_settings->GetValue("0x0005"), std::string("9600"));
        QCOMPARE(m_ui->ui.boxes.size(), std::size_t(1));
        // The message is the one for success, because the device was found at the speed it still
        // uses.
        QCOMPARE(QString::fromStdString(m_ui->ui.boxes[0].text), Text(207));
    }

    // Command 32819 finds a ZEF10 while the ZEF100's description is loaded.
    void anotherDeviceTypeIsNotKeptSilently() {
        EmulatorProcess emulator({"--type", "zef10"});
        struct Case {
            int answer;
            PreStart::PortSettingsResult result;
            int deviceType;
        };
        // Answering No keeps type 1 and reports Unchanged. Answering Yes changes the type to 0 and
        // asks the caller to load another description.
        for (const Case& c : {Case{Mb::IdNo, PreStart::PortSettingsResult::Unchanged, 1},
                              Case{Mb::IdYes, PreStart::PortSettingsResult::ReloadDescription, 0}}) {
            AppContext::Instance().m_deviceType = 1;
            // init() runs once for the whole function, so the boxes of the first pass have to be
            // cleared before the second.
            m_ui->ui.boxes.clear();
            // Two boxes come up in turn: IdOk is for the message about the connection, and the
            // case's answer is for the question that follows.
            m_ui->ui.answers = {Mb::IdOk, c.answer};
            Device device;
            PointAt(device, emulator);
            // Arranged before OnPortSettings(), which does not return until its modal dialog has
            // closed. A failed QVERIFY in the lambda leaves just the lambda.
            OnNextModal<PreStart::CSetupCarrier>([](PreStart::CSetupCarrier& setup) {
                QVERIFY(!setup.OfflineButton()->isEnabled());
                setup.ConnectButton()->click();
            });
            QCOMPARE(PreStart::OnPortSettings(device, nullptr), c.result);
            QCOMPARE(AppContext::Instance().m_deviceType.load(), c.deviceType);
            QCOMPARE(m_ui->ui.boxes.size(), std::size_t(2));
            QCOMPARE(QString::fromStdString(m_ui->ui.boxes[1].text),
                     QStringLiteral("Подключен прибор ЗЕФ10 (ZEF10), а загружено описание прибора ЗЕФ100 (ZEF100).\n"
                                    "Загрузить описание подключенного прибора?\n"
                                    "(Значения, не сохраненные в файле, будут потеряны.)"));
        }
    }

private:
    // Made in init() and released in cleanup(), so each test function begins with no recorded
    // boxes.
    std::unique_ptr<ScopedUserInterface> m_ui;
};

QTEST_MAIN(EmulatorDialogTest)
#include "EmulatorDialogTest.moc"
