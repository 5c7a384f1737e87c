// The zero-adjustment dialog against zef-emulator: a typed reference becomes what the device measures, a
// reset brings the offset back to 0, a guard word the device does not take and a silent device are
// reported; the menu item opens it over the main window and "Закрыть" or Escape closes it; and a picture
// of it.
#include "EmulatorSession.h"
#include "fakes/RecordingUserInterface.h"
#include "../QTestStrings.h"

#include "FrameTestSupport.h"
#include "ModalWindow.h"
#include "Screenshot.h"
#include "app/CMainFrame.h"
#include "app/QtUserInterface.h"
#include "calibration/CPageUstirovka.h"
#include "devices/DeviceCommandWords.h"
#include "link/Device.h"
#include "model/AppContext.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

// Serves both sides: the emulator is started with this word and SetGuardWord puts the same one in
// the settings. The refusal test stores 54321 instead, so that the two differ.
constexpr const char* kGuard = "12345";
constexpr int kCalibrateCommand = 32824;  // "Режимы программы" → "Юстировка "

// Gives the value as decimal text, or "failed: " with the error text. A read that fails thus shows
// its reason in the QCOMPARE that uses it.
std::string Register(const char* name) {
    const RegisterResult r = DeviceIntRegisters().ReadIntRegister(name);
    return r.failed ? "failed: " + r.errorText : r.value;
}

void SetGuardWord(const char* value) {
    AppContext::Instance().Settings().Write(SettingsStore::Scope::User, DeviceCommandWords::kGuardWordName, value);
}

}  // namespace

// Qt Test runs init and cleanup around each test slot, so every test starts with a new user
// interface. Tests that talk to a device start an emulator of their own and take no state from one
// another.
class ZeroAdjustmentDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_ui = std::make_unique<ScopedUserInterface>(); }
    void cleanup() { m_ui.reset(); }

    void referenceValuesBecomeTheMeasuredValues();
    void aGuardWordTheDeviceRefusesIsReported();
    void aSilentDeviceIsReported();
    void humidityHasARangeOfItsOwn();
    void theMenuItemOpensItModally();
    void screenshot();

private:
    RecordingUserInterface& Ui() { return m_ui->ui; }
    std::unique_ptr<ScopedUserInterface> m_ui;
};

void ZeroAdjustmentDialogTest::referenceValuesBecomeTheMeasuredValues() {
    // The sensors' own values stay the base for the whole test. The registers hold hundredths:
    // 24.6 reads as 2460 and 45.5 as 4550.
    EmulatorSession session({"--guard-word", kGuard, "--temperature", "24.6", "--humidity", "45.5"});
    QVERIFY2(session.Start(), session.error.c_str());
    SetGuardWord(kGuard);
    CPageUstirovka page;

    page.TemperatureEdit()->setText("25");
    QTest::mouseClick(page.ApplyTemperatureButton(), Qt::LeftButton);
    // The count is compared before boxes[0] is read: a failed QCOMPARE leaves the function, so an
    // empty list is never indexed.
    QCOMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].text, std::string("Операция выполнена успешно"));
    QCOMPARE(Register("0x0102"), std::string("2500"));
    // The offset is the reference less the sensor's own value: 2500 - 2460 = 40.
    QCOMPARE(Register("0x00A2"), std::string("40"));

    // Enter in the humidity field applies the humidity, with a comma for the point.
    Ui().boxes.clear();
    page.HumidityEdit()->setFocus();
    QTest::keyClicks(page.HumidityEdit(), "50,5");
    QTest::keyClick(page.HumidityEdit(), Qt::Key_Return);
    QCOMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].text, std::string("Операция выполнена успешно"));
    QCOMPARE(Register("0x0103"), std::string("5050"));
    // Applying the humidity must leave the temperature where the first step put it.
    QCOMPARE(Register("0x0102"), std::string("2500"));

    // Below the sensor's value: a negative offset.
    Ui().boxes.clear();
    page.TemperatureEdit()->setText("23,75");
    QTest::mouseClick(page.ApplyTemperatureButton(), Qt::LeftButton);
    QCOMPARE(Register("0x0102"), std::string("2375"));
    // Counted from the sensor's 2460, not from the 2500 shown before: 2375 - 2460 = -85. An offset
    // taken from the adjusted value would come to -125.
    QCOMPARE(Register("0x00A2"), std::string("-85"));

    // The resets: the offsets back to 0, the sensors' own values, and nothing to say.
    Ui().boxes.clear();
    QTest::mouseClick(page.ResetTemperatureButton(), Qt::LeftButton);
    QCOMPARE(Register("0x00A2"), std::string("0"));
    QCOMPARE(Register("0x0102"), std::string("2460"));
    // The humidity keeps its adjusted 5050 until its own reset, so each reset touches one
    // quantity.
    QCOMPARE(Register("0x0103"), std::string("5050"));
    QTest::mouseClick(page.ResetHumidityButton(), Qt::LeftButton);
    QCOMPARE(Register("0x00A5"), std::string("0"));
    QCOMPARE(Register("0x0103"), std::string("4550"));
    QVERIFY(Ui().boxes.empty());
    // The counter is global and outlives the page, so it has to be back at 0 after the applies and
    // resets.
    QCOMPARE(int{g_pauseScan}, 0);

    // A typed value out of range sends nothing.
    const std::size_t before = session.Emulator().LogLines().size();
    page.TemperatureEdit()->setText("85");
    QTest::mouseClick(page.ApplyTemperatureButton(), Qt::LeftButton);
    // No clearing is needed before this step, as the list was just found empty.
    QCOMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].text, std::string("Введено некорректное значение"));
    // The emulator's log stands in for the traffic. No Register call may come between the two
    // counts, since its request would go to the emulator too.
    QCOMPARE(session.Emulator().LogLines().size(), before);
}

// A humidity reference of 90 % is taken, one of -10 % is refused and sends nothing.
void ZeroAdjustmentDialogTest::humidityHasARangeOfItsOwn() {
    EmulatorSession session({"--guard-word", kGuard, "--humidity", "88"});
    QVERIFY2(session.Start(), session.error.c_str());
    SetGuardWord(kGuard);
    CPageUstirovka page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(page.HumidityEdit(), Qt::LeftButton);
    // 90 also tells the two ranges apart: as a temperature, even 85 is refused.
    QTest::keyClicks(page.HumidityEdit(), "90");
    QTest::mouseClick(page.ApplyHumidityButton(), Qt::LeftButton);
    QTRY_COMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].text, std::string("Операция выполнена успешно"));
    QCOMPARE(Register("0x0103"), std::string("9000"));

    Ui().boxes.clear();
    const std::size_t before = session.Emulator().LogLines().size();
    // Selecting first makes the typed keys replace the old text, so the value tried is -10 alone.
    page.HumidityEdit()->selectAll();
    QTest::keyClicks(page.HumidityEdit(), "-10");
    QTest::keyClick(page.HumidityEdit(), Qt::Key_Return);
    QTRY_COMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].text, std::string("Введено некорректное значение"));
    QCOMPARE(session.Emulator().LogLines().size(), before);
    // Read only after the log lines are compared, because this read is itself a request to the
    // device.
    QCOMPARE(Register("0x0103"), std::string("9000"));
}

void ZeroAdjustmentDialogTest::aGuardWordTheDeviceRefusesIsReported() {
    EmulatorSession session({"--guard-word", kGuard, "--temperature", "24.6"});
    QVERIFY2(session.Start(), session.error.c_str());
    SetGuardWord("54321");
    CPageUstirovka page;
    page.TemperatureEdit()->setText("25");
    QTest::mouseClick(page.ApplyTemperatureButton(), Qt::LeftButton);
    QCOMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].caption, std::string("Ошибка юстировки"));
    QVERIFY(!Ui().boxes[0].text.empty());
    // A refused word must change nothing: the measured value is still the sensor's 2460 and the
    // offset is 0.
    QCOMPARE(Register("0x0102"), std::string("2460"));
    QCOMPARE(Register("0x00A2"), std::string("0"));
}

void ZeroAdjustmentDialogTest::aSilentDeviceIsReported() {
    EmulatorSession session({"--guard-word", kGuard});
    QVERIFY2(session.Start(), session.error.c_str());
    SetGuardWord(kGuard);
    // Shortened only once the session has started, so that the unanswered requests below end
    // quickly.
    session.Dev().m_port.m_answerTimeoutMs = 100;
    session.Emulator().Signal(SIGUSR1);  // unplugged
    CPageUstirovka page;
    page.TemperatureEdit()->setText("25");
    QTest::mouseClick(page.ApplyTemperatureButton(), Qt::LeftButton);
    QCOMPARE(Ui().boxes.size(), 1u);
    // The apply is reported as a failed read of the measured temperature, while the reset below
    // gets the adjustment caption.
    QCOMPARE(Ui().boxes[0].text, std::string("Не удалось прочитать параметр 0x0102."));
    QCOMPARE(Ui().boxes[0].caption, std::string("Ошибка чтения"));

    Ui().boxes.clear();
    QTest::mouseClick(page.ResetHumidityButton(), Qt::LeftButton);
    QCOMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].caption, std::string("Ошибка юстировки"));
    // The failing paths must bring the counter back to 0 as well.
    QCOMPARE(int{g_pauseScan}, 0);
}

void ZeroAdjustmentDialogTest::theMenuItemOpensItModally() {
    StartedApp started;
    QVERIFY(started.Started());
    // Started with an option on the offscreen platform, the run would take nobody to be there.
    QVERIFY(started.App().Ui().Unattended());
    // While unattended, OpenDialog returns at once; a modal dialog would otherwise wait here for
    // someone to close it.
    QCOMPARE(AppContext::Instance().Ui().OpenDialog(358), UserInterface::kDialogNotShown);
    started.App().Ui().SetUnattended(false);
    QAction* item = started.Frame().Action(kCalibrateCommand);
    QVERIFY(item && item->isEnabled());
    QString title;
    bool emptyFields = false;
    bool overTheFrame = false;
    // Set up before the trigger, which returns only when the dialog has closed. The callback just
    // stores what it sees and the checks follow later: a failed check inside it would leave the
    // lambda before the click that closes the page.
    OnNextModal<CPageUstirovka>([&](CPageUstirovka& page) {
        title = page.windowTitle();
        emptyFields = page.TemperatureEdit()->text().isEmpty() && page.HumidityEdit()->text().isEmpty();
        overTheFrame = page.parentWidget() == &started.Frame();
        QTest::mouseClick(page.CloseButton(), Qt::LeftButton);
    });
    item->trigger();
    QCOMPARE(title, QString("Юстировка прибора"));
    QVERIFY(emptyFields);
    QVERIFY(overTheFrame);
    QVERIFY(!QApplication::activeModalWidget());

    // Shows that the dialog did open; without it the last check would also pass if nothing had
    // appeared.
    bool escaped = false;
    OnNextModal<CPageUstirovka>([&](CPageUstirovka& page) {
        escaped = true;
        QTest::keyClick(&page, Qt::Key_Escape);
    });
    item->trigger();
    QVERIFY(escaped);
    QVERIFY(!QApplication::activeModalWidget());

    // What the dialog returns, and a dialog that does not exist.
    OnNextModal<CPageUstirovka>([](CPageUstirovka& page) { page.reject(); });
    QCOMPARE(AppContext::Instance().Ui().OpenDialog(358), Mb::IdCancel);
    // Unattended is off by now, so this result comes from the unknown number 111 itself.
    QCOMPARE(AppContext::Instance().Ui().OpenDialog(111), UserInterface::kDialogNotShown);
}

void ZeroAdjustmentDialogTest::screenshot() {
    SCREENSHOT_FUNCTION();
    // No emulator is started, as the picture needs only the page and a typed value.
    CPageUstirovka page;
    page.TemperatureEdit()->setText("24,5");
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    Screenshot::Save(page, "zero-adjustment");
}

QTEST_MAIN(ZeroAdjustmentDialogTest)
#include "ZeroAdjustmentDialogTest.moc"
