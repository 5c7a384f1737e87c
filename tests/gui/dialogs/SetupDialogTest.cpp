// The connection-setup dialog and the device choice over a fake device link: the grid of the port
// settings, the buttons, the two-pass close and the status line.
#include "ModalWindow.h"
#include "Screenshot.h"
#include "WidgetTestSupport.h"
#include "dialogs/FakeSetupConnector.h"
#include "fakes/RecordingUserInterface.h"

#include "app/dialogs/CSelectDeviceDlg.h"
#include "app/dialogs/CSetupCarrier.h"
#include "controls/grid/CSetupTableCtrl.h"
#include "controls/grid/CmyComboBox.h"
#include "controls/grid/CmyEdit.h"
#include "model/AppContext.h"
#include "model/NetRS485prg.h"
#include "model/SettingsStore.h"
#include "resources/StringTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QKeySequence>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using PreStart::CSetupCarrier;

namespace {

// The limit for waits on the dialog's background work. It is a ceiling and not a delay, so raising
// it does not slow a passing test.
constexpr int kPatienceMs = 20000;

// Messages and column titles are compared by string id, which keeps their wording out of the
// tests.
QString Text(int id) { return QString::fromStdString(Resources::String(id)); }

// A settings store of the test's own, so the settings one test stores do not reach the next.
struct OwnSettings {
    OwnSettings() { AppContext::Instance().SetSettings(&store); }
    // The destructor's body runs before the member is destroyed, so AppContext lets go of the
    // store while it still exists.
    ~OwnSettings() { AppContext::Instance().SetSettings(nullptr); }
    MemorySettingsStore store;
};

// The device link's parts the dialog works on.
struct Link {
    Link() {
        // The parameters are set up before values are given to them. The tests count on 9600 and
        // 16 as the starting point.
        settings.InitParameters();
        settings.SetValue("0x0005", "9600");
        settings.SetValue("Addr", "16");
    }
    OwnSettings own;  // first in, last out: the element stores its values when it goes
    Elements::NetRS485prg settings;
    // A manual-reset event stays set until someone resets it, which matters to a test that opens a
    // second dialog on the same link.
    Event stopEvent{Event::ResetMode::Manual, false};
    // Refers to the settings above, so it has to be declared after them and is destroyed before
    // them.
    FakeSetupConnector connector{settings};
};

// Finds the row through the object behind its value cell and not through the text shown. Cells
// that hold no Parameter are passed over, and -1 means that no row has the name.
int RowOf(const CSetupCarrier& dialog, const std::string& name) {
    auto* table = dialog.Table();
    for (int row = 0; row < table->GetItemCount(); ++row) {
        auto* p = dynamic_cast<Parameter*>(table->GetCellObject(row, 1));
        if (p && p->m_name == name) return row;
    }
    return -1;
}

// The name has to be one of the grid's, because RowOf()'s -1 would be passed on as a row number.
std::string CellOf(const CSetupCarrier& dialog, const std::string& name) {
    return dialog.Table()->GetItemText(RowOf(dialog, name), 1);
}

// A double click on the row's value cell, as the platform delivers it.
void DoubleClickValue(const CSetupCarrier& dialog, int row) {
    auto* table = dialog.Table();
    // visualRect() gives the cell's place in viewport coordinates, so the events are sent to the
    // viewport too. The row must be laid out by then.
    const QPoint at = table->visualRect(table->model()->index(row, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
}

// Folders standing in for the system's serial ports (none) and the converters' links.
struct FakePorts {
    // The tty folder stays empty, so no serial port of the machine running the test gets into the
    // list.
    explicit FakePorts(const std::vector<std::string>& links) {
        QDir(folder.path()).mkpath(QStringLiteral("tty"));
        QDir(folder.path()).mkpath(QStringLiteral("by-id"));
        sources.sysClassTty = folder.filePath(QStringLiteral("tty")).toStdString();
        sources.links = folder.filePath(QStringLiteral("by-id")).toStdString();
        // A symbolic link can be made without its target existing. The test compares the path of
        // the link itself.
        for (const std::string& name : links) QFile::link(QStringLiteral("../../ttyUSB0"), QString::fromStdString(sources.links + "/" + name));
        names = links;
    }
    std::string Link(std::size_t i) const { return sources.links + "/" + names[i]; }

    // The folder is deleted with this object, so a FakePorts has to outlive the dialog that uses
    // its paths.
    QTemporaryDir folder;
    PreStart::PortSources sources;
    std::vector<std::string> names;
};

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

// Alt with the button's mnemonic letter, as the keyboard sends it (a Cyrillic letter with its own text).
void PressMnemonic(QWidget& window, const QAbstractButton& button) {
    // mnemonic() gives Alt together with the letter marked in the button's text. For letters Qt's
    // key code equals the capital's Unicode value: Key_A is 0x41, which becomes "A" and then "a"
    // as the text of the event.
    const QKeyCombination key = QKeySequence::mnemonic(button.text())[0];
    const QString text = QString(QChar(char16_t(key.key()))).toLower();
    // The event goes to the widget with the focus, as a real key would, and to the window when
    // there is none.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget() ? QApplication::focusWidget() : &window, key.key(),
                        text, key.keyboardModifiers());
}

}  // namespace

class SetupDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_ui = std::make_unique<ScopedUserInterface>();
        // A fresh link for each test: its settings, its stop event and its fake connector carry
        // nothing over from the test before.
        m_link = std::make_unique<Link>();
        AppContext::Instance().m_deviceType = -1;
        // Two flags are set on purpose: the offline test later expects AutoReadOff alone, so both
        // must have been replaced.
        AppContext::Instance().m_options.modes = CommandLineOptions::AutoReadOn | CommandLineOptions::Test;
    }
    void cleanup() {
        // The link goes first, in the reverse order of init(), so the recording interface is still
        // in place while the settings store their values.
        m_link.reset();
        m_ui.reset();
    }

    void showsThePortSettings() {
        // The last argument tells whether working offline is on offer. It is false here, which the
        // check of the offline button below relies on.
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, false);
        dialog.open();
        auto* table = dialog.Table();
        QCOMPARE(table->GetItemCount(), static_cast<int>(m_link->settings.m_parameters.size()));
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), Text(210));
        QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), Text(211));
        // The rows follow the order of the settings' parameters, with the comment in column 0 and
        // the value in column 1. Just the comment cells are read-only.
        for (int row = 0; row < table->GetItemCount(); ++row) {
            const Parameter& p = *m_link->settings.m_parameters[static_cast<std::size_t>(row)];
            QCOMPARE(table->GetItemText(row, 0), p.m_comment);
            QCOMPARE(table->GetItemText(row, 1), p.m_value);
            QCOMPARE(table->GetCellFlags(row, 0), std::uint16_t(myClass::CellNoHint | myClass::CellReadOnly));
            QCOMPARE(table->GetCellFlags(row, 1), std::uint16_t(myClass::CellNoHint));
        }
        const int total = table->columnWidth(0) + table->columnWidth(1);
        // The first column takes three quarters of the width; a total of 400 would give 300. Two
        // pixels are allowed for rounding.
        QVERIFY(std::abs(table->columnWidth(0) - 3 * total / 4) <= 2);
        QVERIFY(!dialog.OfflineButton()->isEnabled());  // opened from the port-settings command

        // A failed connection: red status, the dialog stays. While it tries, the status says so (it is no
        // scan of the speeds).
        dialog.ConnectButton()->click();
        QCOMPARE(dialog.StatusLine()->text(), QStringLiteral("Идет установка связи с прибором..."));
        // No speed was given to ListenAt(), so the fake device answers nowhere and the attempt has
        // to fail.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.StatusLine()->text(), Text(262), kPatienceMs);
        QVERIFY(dialog.StatusIsError());
        QCOMPARE(dialog.StatusLine()->palette().color(QPalette::WindowText), QColor(200, 0, 0));
        // The buttons may come back a little after the text changes, so this is waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.ConnectButton()->isEnabled(), kPatienceMs);
        QVERIFY(dialog.isVisible());
        Screenshot::Save(dialog, QStringLiteral("setup-dialog-not-connected"));
        QVERIFY(!m_link->connector.Attempts().empty());
        Leave(dialog);
    }

    void aConnectionClosesWithOneAfterTheMessage() {
        // The fake device listens at the speed the link starts with, so a plain connection
        // succeeds without a scan.
        m_link->connector.ListenAt("9600");
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        dialog.ConnectButton()->click();
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), CSetupCarrier::kResultConnected);
        // By the time finished() is emitted the worker must have ended, since it uses the dialog's
        // connector and settings.
        QVERIFY(dialog.WorkerEnded());
        QCOMPARE(dialog.StatusLine()->text(), Text(207));
        // Blue marks success, where a failed attempt shows red.
        QCOMPARE(dialog.StatusLine()->palette().color(QPalette::WindowText), QColor(0, 0, 200));
        const auto& boxes = m_ui->ui.boxes;
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(boxes[0].text), Text(207));
        QCOMPARE(boxes[0].style & 0xF0, Mb::IconInformation);
    }

    void aScanKeepsTheSpeedItFound() {
        // Differs from the starting 9600, so the dialog can connect only by trying other speeds.
        m_link->connector.ListenAt("19200");
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        dialog.ScanButton()->click();
        // The grid is locked as soon as the scan starts, so that nobody edits the settings while
        // the scan changes them.
        QVERIFY(!dialog.Table()->isEnabled());
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), CSetupCarrier::kResultConnected);
        QCOMPARE(CellOf(dialog, "0x0005"), std::string("19200"));
        QCOMPARE(m_link->settings.GetValue("0x0005"), std::string("19200"));
    }

    // "Выход" during a scan: the attempt in progress ends, the scan stops, the speed is put back.
    void leavingDuringAScanClosesWithTwo() {
        // The second attempt is held until Release(), which gives the test a scan that is certain
        // to be in the middle of an attempt.
        m_link->connector.HoldAttempt(2);
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        dialog.ScanButton()->click();
        QVERIFY(m_link->connector.WaitForAttempt(2));
        // The cell is updated through the event loop, which does not run while the test waits for
        // the attempt. The check is therefore repeated until the second speed, 4800, appears.
        QTRY_COMPARE(CellOf(dialog, "0x0005"), std::string("4800"));
        // First pass of the close: the scan is told to stop and the status changes, but the dialog
        // stays open until the held attempt has ended.
        dialog.LeaveButton()->click();
        QCOMPARE(dialog.StatusLine()->text(), Text(204));
        QVERIFY(dialog.isVisible());
        m_link->connector.Release();
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), CSetupCarrier::kResultLeave);
        // The scan had moved the speed to 4800; giving up brings back the 9600 it began with.
        QCOMPARE(CellOf(dialog, "0x0005"), std::string("9600"));
        // Still two attempts: after the release no third speed was tried.
        QCOMPARE(m_link->connector.Attempts().size(), std::size_t(2));
        QCOMPARE(dialog.StatusLine()->text(), Text(204));
        QVERIFY(m_ui->ui.boxes.empty());
    }

    void offlineWithADeviceChosen() {
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        // Has to be arranged before the click, because the click opens a modal choice and does not
        // return until that has closed.
        OnNextModal<CSelectDeviceDlg>([](CSelectDeviceDlg& choice) {
            choice.Table()->selectRow(1);
            choice.OnOK();
        });
        dialog.OfflineButton()->click();
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), CSetupCarrier::kResultConnected);
        QCOMPARE(AppContext::Instance().m_deviceType.load(), 1);
        // The whole value is compared, so neither of the flags set in init() may remain.
        QCOMPARE(AppContext::Instance().m_options.modes, std::uint8_t(CommandLineOptions::AutoReadOff));
        QVERIFY(m_ui->ui.boxes.empty());
        QVERIFY(m_link->connector.Attempts().empty());
    }

    void offlineCancelledLeaves() {
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        // Turning down the device choice ends the setup as well: it closes with the leave result,
        // and the device type stays -1.
        OnNextModal<CSelectDeviceDlg>([](CSelectDeviceDlg& choice) { choice.reject(); });
        dialog.OfflineButton()->click();
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), CSetupCarrier::kResultLeave);
        QCOMPARE(AppContext::Instance().m_deviceType.load(), -1);
    }

    void factorySettingsKeepThePortAndConnect() {
        // Four settings are moved away from their starting values. Three must return to the
        // factory ones, while the port must stay, since it belongs to the computer and not to the
        // device.
        for (auto [name, value] : {std::pair{"0x0005", "57600"}, {"Sbit", "2"}, {"Addr", "5"}, {"Port", "/dev/pts/9"}})
            m_link->settings.SetValue(name, value);
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        dialog.open();
        dialog.FactoryButton()->click();
        // Nothing presses the connect button here: the factory button itself has to start the
        // attempt.
        QVERIFY(m_link->connector.WaitForAttempt(1));
        QTRY_COMPARE(CellOf(dialog, "Addr"), std::string("16"));
        QCOMPARE(CellOf(dialog, "0x0005"), std::string("9600"));
        QCOMPARE(CellOf(dialog, "Sbit"), std::string("1"));
        QCOMPARE(CellOf(dialog, "Port"), std::string("/dev/pts/9"));
        // The attempt was made at 9600 and not at 57600, so the settings were changed before
        // connecting.
        QCOMPARE(m_link->connector.Attempts(), std::vector<std::string>{"9600"});
        Leave(dialog);
    }

    // Every setting with a list is changed as a person does it: a double click opens the list, the arrow
    // keys and Enter choose.
    void everyListedSettingCanBeChosen() {
        FakePorts ports({"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"});
        // The port in use is not among the fake links. It is listed all the same, and one step
        // down from it leads to the link.
        m_link->settings.SetValue("Port", "/dev/pts/3");
        const std::string link = ports.Link(0);
        // Each case is one arrow key away from the current value; for the speed, Down leads from
        // 9600 to 14400.
        struct Case {
            const char* name;
            Qt::Key key;
            const char* chosen;
        };
        const Case cases[] = {
            {"0x0005", Qt::Key_Down, "14400"}, {"LEn", Qt::Key_Up, "7"},      {"PrtY", Qt::Key_Down, "Четность"},
            {"Sbit", Qt::Key_Down, "2"},       {"Port", Qt::Key_Down, link.c_str()},
        };
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        // Set before a list is opened, so the choices do not depend on the machine's own ports.
        dialog.Table()->SetPortSources(ports.sources);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const Case& c : cases) {
            DoubleClickValue(dialog, RowOf(dialog, c.name));
            // Waits past the double-click interval, so that clicks on the next row are not taken
            // together with these.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            myClass::CmyComboBox* list = dialog.Table()->GetDropDown();
            QVERIFY2(list, c.name);
            // The port's field opens its list when asked, as any field with a list does.
            if (list->isEditable()) QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
            QVERIFY2(list->view()->isVisible(), c.name);
            // The keys go to the open list's view, which is a widget of its own, and not to the
            // combo box.
            QTest::keyClick(list->view(), c.key);
            QTest::keyClick(list->view(), Qt::Key_Return);
            // A null drop-down means that the choice has been taken and the cell is closed again,
            // so its text can be read.
            QTRY_VERIFY(!dialog.Table()->GetDropDown());
            QCOMPARE(CellOf(dialog, c.name), std::string(c.chosen));
            // The cell and the settings are checked apart, because a choice that stayed in the
            // grid would not reach the link.
            QCOMPARE(m_link->settings.GetValue(c.name), std::string(c.chosen));
        }
        Leave(dialog);
    }

    // A port path longer than its cell gives up its beginning: the end, which tells the ports apart, stays in
    // view and the text keeps off the cell's edges.
    void aLongPortPathShowsItsEnd() {
        const std::string path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        m_link->settings.SetValue("Port", path);
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Gives the grid time to paint before its picture is taken.
        QTest::qWait(50);
        auto* table = dialog.Table();
        const QRect cell = table->visualRect(table->model()->index(RowOf(dialog, "Port"), 1));
        const QImage image = table->viewport()->grab().toImage();
        // A strip counts as inked when its darkest pixel is below 160 on the 0 to 255 grey scale,
        // which lets pale lines and background pass.
        const auto inkIn = [&image](const QRect& strip) {
            return qGray(WidgetTest::DarkestPixel(image, strip).rgb()) < 160;
        };
        QVERIFY(inkIn(cell));
        // Three columns at the left edge must be free of text. Two rows are left out at top and
        // bottom, which keeps the cell's borders out of the strip.
        QVERIFY(!inkIn(QRect(cell.left(), cell.top() + 2, 3, cell.height() - 4)));
        // QRect::right() is the last column inside. For a cell from 100 to 299 the strip covers
        // 297 and 298 and leaves out 299, where a grid line may run.
        QVERIFY(!inkIn(QRect(cell.right() - 2, cell.top() + 2, 2, cell.height() - 4)));
        Screenshot::Save(dialog, QStringLiteral("setup-dialog-long-port"));
        Leave(dialog);
    }

    // Opening the port list loses nothing: the port in use is in it and chosen, Escape keeps it, and a path
    // typed into the cell is taken (and offered again next time).
    void thePortCellKeepsThePortInUseAndTakesATypedPath() {
        m_link->settings.SetValue("Port", "/dev/pts/7");
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        dialog.show();
        dialog.activateWindow();
        // The window must be active, because the keys below go to the application's focus widget,
        // which is null otherwise.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const int row = RowOf(dialog, "Port");
        // Opens the port's cell as a person would, and returns null if no list came up.
        const auto open = [&] {
            DoubleClickValue(dialog, row);
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            return dialog.Table()->GetDropDown();
        };
        myClass::CmyComboBox* list = open();
        QVERIFY(list);
        QVERIFY2(Items(*list).contains(QStringLiteral("/dev/pts/7")), qPrintable(Items(*list).join(' ')));
        QCOMPARE(list->currentText(), QStringLiteral("/dev/pts/7"));
        // Sent to whatever has the focus, since the open cell may have given it to the list or to
        // its text field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog.Table()->GetDropDown());
        QCOMPARE(CellOf(dialog, "Port"), std::string("/dev/pts/7"));
        QCOMPARE(m_link->settings.GetValue("Port"), std::string("/dev/pts/7"));

        // Typed, then Escape: nothing is taken.
        list = open();
        QVERIFY(list && list->isEditable());
        // Ctrl+A selects the old path, so the typed one replaces it and is not added to it.
        QTest::keyClick(list->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(list->lineEdit(), QStringLiteral("/dev/ttyUSB9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog.Table()->GetDropDown());
        QCOMPARE(CellOf(dialog, "Port"), std::string("/dev/pts/7"));
        QCOMPARE(m_link->settings.GetValue("Port"), std::string("/dev/pts/7"));

        list = open();
        QVERIFY(list && list->isEditable());
        QTest::keyClick(list->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(list->lineEdit(), QStringLiteral("/dev/ttyACM5"));
        // Return is what takes the typed text; the same typing followed by Escape left the old
        // port in place above.
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!dialog.Table()->GetDropDown());
        QCOMPARE(CellOf(dialog, "Port"), std::string("/dev/ttyACM5"));
        QCOMPARE(m_link->settings.GetValue("Port"), std::string("/dev/ttyACM5"));
        Screenshot::Save(dialog, QStringLiteral("setup-dialog-typed-port"));

        // The first dialog is closed here but exists until the end of the function, so the second
        // one below runs beside a finished one.
        Leave(dialog);

        // With another port in use, the typed one is still on offer.
        m_link->settings.SetValue("Port", "ttyS0");
        // Leaving a dialog asks the work to stop through this event. It does not reset itself, and
        // the second dialog needs it clear.
        m_link->stopEvent.Reset();
        CSetupCarrier again(m_link->connector, m_link->stopEvent, m_link->settings, true);
        again.show();
        again.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        DoubleClickValue(again, RowOf(again, "Port"));
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        list = again.Table()->GetDropDown();
        QVERIFY(list);
        // The current entry is written as the settings hold it, without a folder in front.
        QCOMPARE(list->currentText(), QStringLiteral("ttyS0"));
        QVERIFY2(Items(*list).contains(QStringLiteral("/dev/ttyACM5")), qPrintable(Items(*list).join(' ')));
        // So is the one it replaced, which came from the settings.
        QVERIFY2(Items(*list).contains(QStringLiteral("/dev/pts/7")), qPrintable(Items(*list).join(' ')));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Leave(again);
    }

    void theGridRefusesAnUnusableAddress() {
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int row = RowOf(dialog, "Addr");
        struct Case {
            const char* typed;
            const char* kept;
        };
        // One dialog serves the cases in turn, so each begins with what the last one kept. 0 and
        // 248 leave the 16, 5 is taken, and "12a" then falls back to 5 and not to 16.
        for (const Case& c : {Case{"0", "16"}, Case{"248", "16"}, Case{"5", "5"}, Case{"12a", "5"}}) {
            dialog.Table()->BeginEdit(row, 1);
            myClass::CmyEdit* edit = dialog.Table()->GetEditBox();
            QVERIFY(edit);
            edit->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(edit, Qt::Key_Return);
            // The edit box goes away for a refused value too; the refusal shows just in the kept
            // value.
            QTRY_VERIFY(!dialog.Table()->GetEditBox());
            QCOMPARE(CellOf(dialog, "Addr"), std::string(c.kept));
            QCOMPARE(m_link->settings.GetValue("Addr"), std::string(c.kept));
        }
        Leave(dialog);
    }

    void theDeviceChoiceNeedsARow() {
        CSelectDeviceDlg choice;
        QSignalSpy finished(&choice, &QDialog::finished);
        choice.open();
        // The row number becomes the device type: row 0 is the ZEF10 with type 0, and row 1 the
        // ZEF100 with type 1.
        QCOMPARE(choice.Table()->GetItemCount(), 2);
        QCOMPARE(choice.Table()->GetItemText(0, 0), std::string("ЗЕФ10"));
        QCOMPARE(choice.Table()->GetItemText(1, 0), std::string("ЗЕФ100"));
        QCOMPARE(choice.Table()->model()->headerData(0, Qt::Horizontal).toString(), Text(202));
        // Without a chosen row OK shows a message and leaves both the dialog and the device type
        // as they were.
        choice.OnOK();
        QVERIFY(choice.isVisible());
        QCOMPARE(m_ui->ui.boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_ui->ui.boxes[0].text), Text(201));
        QCOMPARE(AppContext::Instance().m_deviceType.load(), -1);
        Screenshot::Save(choice, QStringLiteral("device-choice"));
        choice.Table()->selectRow(0);
        choice.OnOK();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(AppContext::Instance().m_deviceType.load(), 0);
    }

    // What the list draws as the current row is what OK takes: nothing before the person picks a row.
    void theDeviceChoiceTakesTheRowItShows() {
        CSelectDeviceDlg choice;
        QSignalSpy finished(&choice, &QDialog::finished);
        choice.show();
        choice.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&choice));
        // Lets the first painting finish, because the checks below look at pixels.
        QTest::qWait(50);
        auto* table = choice.Table();
        // Judges by the picture and not by the model, since the two could disagree. The pixel sits
        // 4 from the right edge at half height, clear of the short name at the left.
        const auto rowLooksCurrent = [table](int row) {
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            const QImage image = table->viewport()->grab().toImage();
            return image.pixelColor(cell.right() - 4, cell.center().y()) == QColor(0xD2, 0xD2, 0xD2);
        };
        QVERIFY(!rowLooksCurrent(0));
        QVERIFY(!rowLooksCurrent(1));
        QPushButton* ok = nullptr;
        // The button is found by its text without the "&", which marks the mnemonic and is not
        // shown.
        for (QAbstractButton* button : choice.findChild<QDialogButtonBox*>()->buttons())
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("OK")) ok = qobject_cast<QPushButton*>(button);
        QVERIFY(ok);
        // With no row drawn as current, OK must ask for a choice and not quietly take row 0.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(m_ui->ui.boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_ui->ui.boxes[0].text), Text(201));

        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
        // Repeated until it holds, because the repaint follows the click through the event loop.
        QTRY_VERIFY(rowLooksCurrent(1));
        QVERIFY(!rowLooksCurrent(0));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(AppContext::Instance().m_deviceType.load(), 1);
    }

    // By keys alone: Tab leaves the grid for the buttons and Shift+Tab comes back, every button has a
    // mnemonic of its own, and Alt with it presses the button.
    void theKeysReachEveryControl() {
        CSetupCarrier dialog(m_link->connector, m_link->stopEvent, m_link->settings, true);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* table = dialog.Table();
        // Puts the focus into the grid, where the Tab key could also have been used for moving
        // between cells.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QTest::keyClick(table, Qt::Key_Tab);
        QTRY_VERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so that is what gets
        // sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), table);

        const QList<QPushButton*> buttons{dialog.ConnectButton(), dialog.ScanButton(), dialog.FactoryButton(),
                                          dialog.OfflineButton(), dialog.LeaveButton()};
        // A set drops duplicates, so two buttons sharing a letter would make it smaller than the
        // list of five.
        QSet<int> mnemonics;
        for (QPushButton* b : buttons) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
            QVERIFY2(!mnemonic.isEmpty(), qPrintable(b->text()));
            mnemonics.insert(mnemonic[0].toCombined());
        }
        QCOMPARE(mnemonics.size(), buttons.size());

        PressMnemonic(dialog, *dialog.ConnectButton());
        // An attempt in the connector's record proves that the key pressed the button. Nothing
        // listens, so the attempt fails and the dialog stays.
        QTRY_VERIFY_WITH_TIMEOUT(!m_link->connector.Attempts().empty(), kPatienceMs);
        // The connection has to be over before the next key, so that leaving is tested on an idle
        // dialog.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.ConnectButton()->isEnabled(), kPatienceMs);
        PressMnemonic(dialog, *dialog.LeaveButton());
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), CSetupCarrier::kResultLeave);
    }

    // The device choice by keys: Tab reaches the buttons, the arrow keys choose a row and Return takes it.
    void theDeviceChoiceByKeys() {
        CSelectDeviceDlg choice;
        QSignalSpy finished(&choice, &QDialog::finished);
        choice.show();
        choice.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&choice));
        auto* table = choice.Table();
        // The focus is given directly and not by a click, because a click would already choose a
        // row.
        table->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QTest::keyClick(table, Qt::Key_Tab);
        QTRY_VERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QSet<int> mnemonics;
        const QList<QAbstractButton*> buttons = choice.findChild<QDialogButtonBox*>()->buttons();
        for (QAbstractButton* b : buttons) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
            QVERIFY2(!mnemonic.isEmpty(), qPrintable(b->text()));
            mnemonics.insert(mnemonic[0].toCombined());
        }
        QCOMPARE(mnemonics.size(), buttons.size());

        // No row is current at first, so the first Down goes to row 0 and the second to row 1.
        // That is why device type 1 is expected.
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(AppContext::Instance().m_deviceType.load(), 1);
        // No message asking for a row came up, so Return found the one chosen by the arrows.
        QVERIFY(m_ui->ui.boxes.empty());
    }

private:
    // "Выход" and the second pass.
    void Leave(CSetupCarrier& dialog) {
        // wait() counts signals that arrive while it waits, so this relies on reject() finishing
        // the dialog later, through the event loop. A dialog that has already closed must not be
        // passed in.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.reject();
        // A failed check returns from this helper and marks the test as failed, but the calling
        // test goes on with its next line.
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(finished.first().first().toInt(), CSetupCarrier::kResultLeave);
    }

    // Replaces the message boxes while a test runs: they are recorded with text and style, and the
    // tests read them from here.
    std::unique_ptr<ScopedUserInterface> m_ui;
    // Dialogs hold references into this object. They are locals of the test functions, so they are
    // gone before cleanup() releases it.
    std::unique_ptr<Link> m_link;
};

// Builds the program's main() around the test class. The generated .moc file is included after it,
// since the class with Q_OBJECT lives in this source file.
QTEST_MAIN(SetupDialogTest)
#include "SetupDialogTest.moc"
