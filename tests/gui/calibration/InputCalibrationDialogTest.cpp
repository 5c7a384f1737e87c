// The input modules' calibration dialogs on a scripted link: what each calibration type shows, the hidden
// code field, a right code that writes the sensor code and opens the run with the notes of the model
// around it, four wrong codes that close, the run's steps on its buttons with the end command on every
// way out, and pictures of both.
#include "CalibrationDialogTestSupport.h"
#include "Screenshot.h"
#include "fakes/FakeKesmarLink.h"
#include "fakes/RecordingUserInterface.h"

#include "calibration/input/AccessCodeEdit.h"
#include "calibration/input/CCalibrate1.h"
#include "calibration/input/CCalibrate2.h"
#include "controls/CComboEx.h"
#include "devices/modules/InputModules.h"
#include "model/AppContext.h"
#include "model/SettingsStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace InputCalibration;
using Strings = std::vector<std::string>;

// An upper limit for a retrying check, not a fixed delay: the wait ends as soon as the condition
// holds.
constexpr int kPatienceMs = 5000;
// The end command is a write to 0x000C without data. With the data byte 01 the same command starts
// the run, and without data it also stores, so the tests tell these apart by their place in the
// sequence.
const std::string kEnd = "w000C";

// The module of a good type-1 run, and its sensor code command.
const Strings kModule{"0x0000/w=", "0x0000/r=05", "0x000C/w1=0000", "0x000C/r0=8000,000000",
                      "0x000C/r1=0142F6E979", "0x000C/w0=0000"};

// Passed in place of the run's real pauses, so a step finishes within the click that starts it and
// its result can be checked on the next line.
void NoPause(std::chrono::milliseconds) {}

// Chooses item `index` of a list with the keyboard, as a person would.
void Choose(QComboBox* list, int index) {
    // Home first makes the result independent of what was chosen before; then each Down moves one
    // item, so index 2 is Home and two Downs. The items on the way are chosen for a moment too,
    // and the dialog reacts to them as it would for a person. The type constants are passed as
    // indexes, so they must match the order of the type list.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
}

}  // namespace

// init() puts a recording user interface and an in-memory settings store in place before each
// test, and cleanup() takes them away. The dialogs run on a FakeKesmarLink, whose log is compared
// with the expected requests; a test that lets the first dialog open the second arms OnNextModal
// before the click.
class InputCalibrationDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_ui = std::make_unique<ScopedUserInterface>();
        AppContext::Instance().SetSettings(&m_settings);
        // A different code for each type, so a code checked against the wrong type would be
        // refused.
        for (auto [type, code] : {std::pair{1, "109"}, {2, "113"}, {3, "121"}, {4, "119"}})
            m_settings.Write(SettingsStore::Scope::User, AccessCodeSettingName(type), code);
        // The count is global and outlives a dialog. Without this reset, wrong codes left by one
        // test would make a later dialog close too early.
        g_wrongCodeCount = 0;
    }
    void cleanup() {
        // A test may have pointed this at a model on its own stack, which is gone by now.
        AppContext::Instance().m_currentDevice = nullptr;
        // The context holds only a pointer to m_settings, so it is taken back before this object
        // can go away.
        AppContext::Instance().SetSettings(nullptr);
        m_ui.reset();
    }

    void eachTypeShowsItsLists();
    void theCodeIsTypedInDigitsAndNotShown();
    void aCodeTypedAfterAClickIntoTheFieldIsTheCode_data();
    void aCodeTypedAfterAClickIntoTheFieldIsTheCode();
    void aRightCodeWritesTheSensorCodeAndTheRunFollows();
    void everyFourthWrongCodeCloses();
    void theRunEndsTheProcessOnEveryWayOut();
    void screenshots();

private:
    // Usable only between init() and cleanup(), while m_ui is set.
    RecordingUserInterface& Ui() { return m_ui->ui; }
    std::unique_ptr<ScopedUserInterface> m_ui;
    MemorySettingsStore m_settings;
};

void InputCalibrationDialogTest::eachTypeShowsItsLists() {
    FakeKesmarLink link;
    Dialogs::CCalibrate1 dialog(link, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Режим юстировки"));
    // The four calibration types and the entry for none chosen.
    QCOMPARE(dialog.TypeList()->count(), 5);
    QVERIFY(!dialog.SensorList()->isVisible());
    // The code field stays disabled until a type is chosen, as each type has its own code.
    QVERIFY(!dialog.CodeEdit()->isEnabled());

    Choose(dialog.TypeList(), Characteristic);
    QTRY_VERIFY(dialog.SensorList()->isVisible());
    QVERIFY(dialog.SensorCaption()->isVisible());
    QVERIFY(!dialog.InputList()->isVisible());
    QVERIFY(dialog.CodeEdit()->isEnabled());
    QCOMPARE(dialog.Description()->text(), QString("Юстировка НСХ преобразования"));
    QCOMPARE(dialog.SensorList()->count(), 36);
    QCOMPARE(dialog.SensorList()->currentIndex(), -1);
    Choose(dialog.SensorList(), 1);
    QCOMPARE(dialog.SensorList()->currentText(), QString("Термопара TХК (L) "));

    // Another type: its own sensors, none chosen.
    Choose(dialog.TypeList(), ColdJunction);
    // The list is refilled, not extended: 36 sensors before, 11 now. The earlier choice must go
    // with the old items, or an index would point at a different sensor.
    QCOMPARE(dialog.SensorList()->count(), 11);
    QCOMPARE(dialog.SensorList()->currentIndex(), -1);
    QCOMPARE(dialog.SensorList()->GetMarkedIndex(), CComboEx::kNoMark);

    // This type needs no sensor, so the code field is open although nothing but the type is
    // chosen.
    Choose(dialog.TypeList(), Complex);
    QTRY_VERIFY(!dialog.SensorList()->isVisible());
    QVERIFY(!dialog.SensorCaption()->isVisible());
    QVERIFY(dialog.CodeEdit()->isEnabled());

    // The valve positions: the inputs too; choosing an input keeps the sensor chosen.
    Choose(dialog.TypeList(), ValvePosition);
    QTRY_VERIFY(dialog.InputList()->isVisible());
    QVERIFY(dialog.InputCaption()->isVisible());
    QCOMPARE(dialog.SensorList()->count(), 4);
    QCOMPARE(dialog.InputList()->count(), 8);
    // Unlike the sensors, the inputs start with the first one chosen.
    QCOMPARE(dialog.InputList()->currentText(), QString("Вход №1"));
    Choose(dialog.SensorList(), 2);
    Choose(dialog.InputList(), 2);
    // The lists count from 0 and the captions from 1, so item 2 is input 3.
    QCOMPARE(dialog.InputList()->currentText(), QString("Вход №3"));
    QCOMPARE(dialog.SensorList()->currentIndex(), 2);
    QCOMPARE(dialog.SensorList()->count(), 4);

    // Going back to no type closes the code field again.
    Choose(dialog.TypeList(), NotChosen);
    QTRY_VERIFY(!dialog.InputList()->isVisible());
    QVERIFY(!dialog.CodeEdit()->isEnabled());
    // Browsing types, sensors and inputs must send nothing to the module.
    QVERIFY(link.log.empty());
}

void InputCalibrationDialogTest::theCodeIsTypedInDigitsAndNotShown() {
    FakeKesmarLink link;
    Dialogs::CCalibrate1 dialog(link, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Choose(dialog.TypeList(), Characteristic);
    auto* field = dialog.CodeEdit()->findChild<QLineEdit*>();
    QVERIFY(field);
    QCOMPARE(dialog.CodeEdit()->Code(), std::string());
    QVERIFY(field->displayText().isEmpty());
    // The letter and the minus sign are dropped and the digits kept, so "1a0-9" gives 109.
    QTest::keyClicks(dialog.CodeEdit(), "1a0-9");
    QCOMPARE(dialog.CodeEdit()->Code(), std::string("109"));
    QVERIFY(field->displayText() != QString("109"));
    // The display must differ from the code but keep one character per digit, so a person can
    // still see how many were typed.
    QCOMPARE(field->displayText().size(), 3);
    // The field also steps like a number: Up turns 109 into 110.
    QTest::keyClick(dialog.CodeEdit(), Qt::Key_Up);
    QCOMPARE(dialog.CodeEdit()->Code(), std::string("110"));
}

void InputCalibrationDialogTest::aCodeTypedAfterAClickIntoTheFieldIsTheCode_data() {
    // Places near both edges and in the middle, because a click also sets the text cursor, and the
    // typed digits must come out the same wherever it lands.
    QTest::addColumn<int>("at");  // where in the field the click lands, as a share of its width in percent
    QTest::newRow("left edge") << 2;
    QTest::newRow("middle") << 50;
    QTest::newRow("right edge") << 98;
}

// The engineer clicks into the field wherever it is and types the code: that code, and nothing before or
// after it, is what is compared.
void InputCalibrationDialogTest::aCodeTypedAfterAClickIntoTheFieldIsTheCode() {
    QFETCH(int, at);
    FakeKesmarLink link;
    Dialogs::CCalibrate1 dialog(link, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Choose(dialog.TypeList(), Complex);
    auto* field = dialog.CodeEdit()->findChild<QLineEdit*>();
    // Multiplied before dividing, because these are integers: in a field 80 wide, 98 percent is
    // 80*98/100 = 78, while 98/100 taken first would be 0.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() * at / 100, field->height() / 2));
    QTest::keyClicks(field, "121");
    QCOMPARE(dialog.CodeEdit()->Code(), std::string("121"));
    // Armed before the click, because the accepted code opens the run as a modal dialog within
    // that click, and something has to close it from inside.
    OnNextModal<Dialogs::CCalibrate2>([](Dialogs::CCalibrate2& run) { run.reject(); });
    QTest::mouseClick(dialog.ContinueButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // No device model is set in this test, so the notes shown around the run in the next one do
    // not appear.
    QVERIFY(Ui().boxes.empty());
    QCOMPARE(g_wrongCodeCount, 0);
}

void InputCalibrationDialogTest::aRightCodeWritesTheSensorCodeAndTheRunFollows() {
    BaseDevice::CQVI01 model;
    // With a current model set, its notes are shown before and after the run; cleanup() clears the
    // pointer.
    AppContext::Instance().m_currentDevice = &model;
    AppContext::Instance().m_deviceType = 0;
    FakeKesmarLink link(kModule);
    Dialogs::CCalibrate1 dialog(link, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Choose(dialog.TypeList(), Characteristic);
    Choose(dialog.SensorList(), 1);
    // Replaces whatever the field holds, so the code is exactly the digits typed next.
    dialog.CodeEdit()->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(dialog.CodeEdit(), "109");

    QString instruction;
    bool modeClosed = false;
    OnNextModal<Dialogs::CCalibrate2>([&](Dialogs::CCalibrate2& run) {
        // Recorded inside the run, since this is the moment at which the first dialog must already
        // be hidden.
        modeClosed = !dialog.isVisible();
        // Copied before the press below, because the step replaces the text.
        instruction = run.MainText()->text();
        QTest::mouseClick(run.ContinueButton(), Qt::LeftButton);
        QTest::keyClick(&run, Qt::Key_Escape);
    });
    QTest::mouseClick(dialog.ContinueButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(modeClosed);
    QVERIFY(instruction.contains("40,30 мВ"));
    // The sensor code is written and read back before the run starts. One press of the run's
    // button then sends the start and one state request, and leaving with Escape adds the end
    // command, which appears twice.
    QCOMPARE(link.Requests(), (Strings{"w0000 05 00 00", "r0000", "w000C 01", "r000C", kEnd, kEnd}));
    // The model's notes before and after the run.
    QCOMPARE(Ui().boxes.size(), 2u);
    QCOMPARE(Ui().boxes[0].caption, std::string("Юстировка"));
    QCOMPARE(Ui().boxes[0].text, std::string("Для начала юстировки нажмите кнопку \"OK\"."));
    QCOMPARE(Ui().boxes[1].caption, std::string("Возврат в рабочее состояние"));
    QVERIFY(Ui().boxes[1].text.find("прибора ЗЕФ10 переключатель") != std::string::npos);
}

void InputCalibrationDialogTest::everyFourthWrongCodeCloses() {
    FakeKesmarLink link;
    Dialogs::CCalibrate1 dialog(link, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Choose(dialog.TypeList(), Complex);
    // The first two are the neighbours of the right code, 121, so a near miss is refused too.
    // These three attempts are confirmed with Enter and the fourth with the button, so both ways
    // count towards the same limit.
    for (const char* code : {"120", "122", "377"}) {
        dialog.CodeEdit()->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(dialog.CodeEdit(), code);
        QTest::keyClick(dialog.CodeEdit(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
    }
    QTest::mouseClick(dialog.ContinueButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(Ui().boxes.size(), 4u);
    QCOMPARE(Ui().boxes[3].text, std::string("Неправильно введен код"));
    // The count starts again from zero after the dialog has closed, so the next one allows the
    // full number of attempts.
    QCOMPARE(g_wrongCodeCount, 0);
    QVERIFY(link.log.empty());
}

void InputCalibrationDialogTest::theRunEndsTheProcessOnEveryWayOut() {
    const struct {
        const char* what;
        // How many times the run's button is pressed before leaving. The first press sends the
        // start and a state request, the second a state request and the coefficient read, the
        // third the store; the fourth closes the dialog.
        int presses;
        // Leaves through close() instead of Escape. Not looked at when there are no presses, where
        // the cancel button is used.
        bool closeButton;
        Strings requests;
    } cases[] = {
        {"Отмена at once", 0, false, {kEnd, kEnd}},
        {"Escape after the start", 1, false, {"w000C 01", "r000C", kEnd, kEnd}},
        {"the close button after the test", 2, true, {"w000C 01", "r000C", "r000C", "r000C 01", kEnd, kEnd}},
        {"the run to its end", 4, false,
         {"w000C 01", "r000C", "r000C", "r000C 01", "w000C", kEnd, kEnd}},
    };
    for (const auto& c : cases) {
        // Outside the inner block, so the log outlives the dialog and the comparison also covers
        // anything sent while the dialog is destroyed.
        FakeKesmarLink link(kModule);
        {
            Dialogs::CCalibrate2 run(link, Characteristic, InstructionText(3), 0, NoPause);
            run.show();
            QVERIFY(QTest::qWaitForWindowExposed(&run));
            QCOMPARE(run.windowTitle(), QString("Продолжение юстировки"));
            QCOMPARE(run.StatusLine()->text(), QString("Добро пожаловать в утилиту юстировки!"));
            for (int i = 0; i < c.presses; ++i) QTest::mouseClick(run.ContinueButton(), Qt::LeftButton);
            if (c.presses == 0) QTest::mouseClick(run.CancelButton(), Qt::LeftButton);
            else if (c.closeButton) run.close();
            else if (c.presses < 4) QTest::keyClick(&run, Qt::Key_Escape);
            QTRY_VERIFY(!run.isVisible());
        }
        QCOMPARE(link.Requests(), c.requests);
    }
}

void InputCalibrationDialogTest::screenshots() {
    SCREENSHOT_FUNCTION();
    FakeKesmarLink link(kModule);
    Dialogs::CCalibrate1 mode(link, NoPause);
    mode.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mode));
    Choose(mode.TypeList(), ValvePosition);
    Choose(mode.SensorList(), 2);
    Choose(mode.InputList(), 2);
    mode.CodeEdit()->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(mode.CodeEdit(), "119");
    Screenshot::Save(mode, QStringLiteral("input-calibration-mode"));
    // Closes the first dialog without confirming the code, so the run below is built directly and
    // the link sees no sensor code.
    mode.reject();

    Dialogs::CCalibrate2 run(link, Characteristic, InstructionText(3), 0, NoPause);
    run.show();
    QVERIFY(QTest::qWaitForWindowExposed(&run));
    // Two presses bring the run to the point where the coefficient is shown for checking and not
    // yet stored.
    QTest::mouseClick(run.ContinueButton(), Qt::LeftButton);
    QTest::mouseClick(run.ContinueButton(), Qt::LeftButton);
    QVERIFY(run.MainText()->text().startsWith("Значение коэффициента:  123.456001"));
    // The picture should include the button, so the test waits until it is visible.
    QTRY_VERIFY_WITH_TIMEOUT(run.ContinueButton()->isVisible(), kPatienceMs);
    Screenshot::Save(run, QStringLiteral("input-calibration-run"));
    run.reject();
}

QTEST_MAIN(InputCalibrationDialogTest)
#include "InputCalibrationDialogTest.moc"
