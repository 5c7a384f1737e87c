// The meter wizard driven by clicks against a scripted link and a clock the test moves: every step of the
// three- and four-step meters to the end page (the mode code written once, each step's done bit), the
// error bit, the two-minute limit, a mode code the device refused (the error page at once), Back to the
// first step, and the repeat from the error page.
#include "FakeClock.h"
#include "ScriptedLink.h"
#include "WizardTestSupport.h"
#include "calibration/meter/CSheetQVM.h"
#include "calibration/meter/MeterPages.h"
#include "calibration/wizard/CErrorPage.h"
#include "devices/modules/MeterModels.h"
#include "fakes/RecordingUserInterface.h"

#include <QLabel>

#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace CalibrationQVM;
using WizardTest::Button;
using WizardTest::Click;
using WizardTest::Shows;
using WizardTest::Text;
using Exchange = ScriptedLink::Exchange;

// Expected when a step fails while it is being polled, by the error bit or by the time limit. A
// mode code the device refuses gives a different first part, so the two halves of the message are
// kept apart.
const std::string kFailure = "Произошла ошибка при юстировке. Попробуйте повторить калибровку позднее.";
// Follows each failure text the error page shows in these tests, the refused write included.
const std::string kRepeatNote = "\n\nДля того чтобы повторить операцию юстировки нажмите кнопку «Повторить».";

}  // namespace

// QtTest runs all the slots on one object, so only what init() rebuilds starts fresh. m_clock is
// not rebuilt: it keeps the time an earlier test advanced, so a test may count on the time it adds
// itself and not on an absolute reading.
class MeterWizardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyStepToTheEnd_data();
    void everyStepToTheEnd();
    void anErrorBitShowsTheErrorPage();
    void aStepThatTakesTwoMinutesFails();
    void aRefusedModeCodeFailsAtOnce();
    void backToTheFirstStepStopsThePolling();
    void waitingKeepsTheSheetsSize();
    void screenshot();

private:
    CSheetQVM& Open(BaseDevice::CDeviceQVM& model, int steps);
    // Next on the step shown: waiting begins, and the device then answers `word`.
    void NextAndAnswer(CSheetQVM& sheet, const char* word);
    std::string Instruction(CSheetQVM& sheet);

    std::unique_ptr<ScopedUserInterface> m_ui;
    std::unique_ptr<ScriptedLink> m_link;
    FakeClock m_clock;
    std::unique_ptr<CSheetQVM> m_sheet;
};

// The standing answer 256 is the QVM-01's own mode code and holds none of the done words 2, 4 or
// 16, so a sheet that polls before a test scripts another answer finds no step finished.
void MeterWizardTest::init() {
    m_ui = std::make_unique<ScopedUserInterface>();
    m_link = std::make_unique<ScriptedLink>();
    m_link->Answer("Mode", {"256"});
}

// The sheet goes first because it was built on the link and the clock. The link is left alone
// here: the next init() replaces it, when no sheet refers to it any more.
void MeterWizardTest::cleanup() {
    m_sheet.reset();
    m_ui.reset();
}

CSheetQVM& MeterWizardTest::Open(BaseDevice::CDeviceQVM& model, int steps) {
    // The sheet gets the address of m_clock, so its time limit follows m_clock.Advance() and a
    // two-minute wait costs the test no real time.
    m_sheet = CSheetQVM::Make({*m_link, nullptr, nullptr, &m_clock}, model, steps, nullptr);
    m_sheet->show();
    return *m_sheet;
}

void MeterWizardTest::NextAndAnswer(CSheetQVM& sheet, const char* word) {
    // Scripted before the click, because polling starts with it. In the other order the first read
    // could still get the previous step's done word.
    m_link->Answer("Mode", {word});
    Click(sheet.ButtonOf(Button::Next));
}

std::string MeterWizardTest::Instruction(CSheetQVM& sheet) {
    // Gives an empty string when the active page is not a step page, so a wrong page shows up as a
    // failed comparison and not as a null pointer used.
    auto* page = dynamic_cast<CMeterStepPage*>(sheet.GetActivePage());
    return page ? Wizard::FieldText(page->Form().instruction) : std::string();
}

// The words are listed and not computed from the step number, because the bits are not
// consecutive: the three-step meter reports bits 1, 2 and 4, the four-step one bits 1, 2, 6 and 7.
void MeterWizardTest::everyStepToTheEnd_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<QStringList>("doneWords");
    QTest::newRow("QVM-01, three steps") << 3 << QStringList{"2", "4", "16"};
    QTest::newRow("QVM-02, four steps") << 4 << QStringList{"2", "4", "64", "128"};
}

void MeterWizardTest::everyStepToTheEnd() {
    QFETCH(int, steps);
    QFETCH(QStringList, doneWords);
    BaseDevice::CQVM01 qvm01;
    BaseDevice::CQVM02 qvm02;
    // The cast gives both branches a common type; the two models are different classes, and the
    // conditional operator would not find their base by itself.
    BaseDevice::CDeviceQVM& model = steps == 4 ? static_cast<BaseDevice::CDeviceQVM&>(qvm02) : qvm01;
    CSheetQVM& sheet = Open(model, steps);
    // Two pages come on top of the steps, the end page and the error page. With three steps that
    // makes 5: indexes 0 to 2 are the steps and index 3 is the end page.
    QCOMPARE(sheet.GetPageCount(), steps + 2);
    QVERIFY(!Shows(sheet, Button::Back));
    const char* titles[] = {"Шаг 1", "Шаг 2", "Шаг 3", "Шаг 4"};
    for (int step = 1; step <= steps; ++step) {
        QCOMPARE(sheet.windowTitle(), QString::fromUtf8(titles[step - 1]));
        std::string text;
        QCOMPARE(Instruction(sheet), WizardTest::Shown(model.GetCalibrationStepText(text, step)));
        QVERIFY(!sheet.IsWaiting() && !sheet.IsReading());
        // Before the device has done the step, the page waits with Next disabled.
        NextAndAnswer(sheet, "0");
        QVERIFY(sheet.IsWaiting() && sheet.IsReading());
        QVERIFY(sheet.WaitLabel()->isVisible());
        QVERIFY(!sheet.ButtonOf(Button::Next)->isEnabled());
        // A second read means that polling went on after an answer of "0". Without it the index
        // check below could pass merely because nothing had been read yet.
        QTRY_VERIFY(m_link->ReadsOf("Mode") >= 2);
        QCOMPARE(sheet.GetActiveIndex(), step - 1);
        m_link->Answer("Mode", {doneWords[step - 1].toUtf8().constData()});
        // Page indexes count from 0 and steps from 1, so finishing step 1 must show index 1, which
        // is step 2; finishing the last step shows the end page.
        QTRY_COMPARE(sheet.GetActiveIndex(), step);
        QVERIFY(!sheet.IsWaiting() && !sheet.IsReading());
        QVERIFY(!sheet.WaitLabel()->isVisible());
    }
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Завершение калибровки"));
    QCOMPARE(Wizard::FieldText(sheet.FindPage<CEndPage>()->Form().instruction), std::string("Калибровка завершена!"));
    // The mode code went out once, at the first step; every other exchange was a polled read.
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{{'w', "Mode", "int", "256", 1}}));
    QCOMPARE(m_link->countedReads, 0);
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    QVERIFY(m_ui->ui.boxes.empty());
}

void MeterWizardTest::anErrorBitShowsTheErrorPage() {
    BaseDevice::CQVM01 model;
    CSheetQVM& sheet = Open(model, 3);
    NextAndAnswer(sheet, "0");
    QTRY_VERIFY(m_link->ReadsOf("Mode") >= 1);
    m_link->Answer("Mode", {"3"});  // bit 0, and the step's done bit as well: the failure wins
    QTRY_VERIFY(sheet.GetActivePage() == sheet.FindPage<CErrorPage>());
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Ошибка юстировки"));
    QCOMPARE(Wizard::FieldText(sheet.FindPage<CErrorPage>()->Form().message), kFailure + kRepeatNote);
    QVERIFY(!sheet.IsReading() && !sheet.IsWaiting());
    QCOMPARE(Text(sheet.ButtonOf(Button::Cancel)), std::string("Выход"));
    // Lets the event loop run, so that a late poll, or the done bit that came along in 3, would
    // have the time to move the wizard off the error page.
    QTest::qWait(50);
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<CErrorPage>());

    // "Повторить" starts over; the first step's Next puts the meter into calibration mode again.
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QCOMPARE(Text(sheet.ButtonOf(Button::Cancel)), std::string("Отмена"));
    NextAndAnswer(sheet, "2");
    QTRY_COMPARE(sheet.GetActiveIndex(), 1);
    // One write from the first start and one from the repeat. The steps that follow add none.
    QCOMPARE(m_link->Writes().size(), std::size_t{2});
    // On to the end, whose Finish is the wizard's own again.
    NextAndAnswer(sheet, "4");
    QTRY_COMPARE(sheet.GetActiveIndex(), 2);
    NextAndAnswer(sheet, "16");
    QTRY_COMPARE(sheet.GetActivePage(), static_cast<CWizardPage*>(sheet.FindPage<CEndPage>()));
    // The same button served as "Повторить" on the error page, so its text and its action both
    // have to be put back before the end page.
    QCOMPARE(Text(sheet.ButtonOf(Button::Finish)), std::string(CmySheet::kFinishText));
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
}

void MeterWizardTest::aStepThatTakesTwoMinutesFails() {
    BaseDevice::CQVI10 model;
    CSheetQVM& sheet = Open(model, 3);
    // 16 completes the third step in the QVM-01 row above, but here, on the first step, it must
    // leave the page waiting.
    NextAndAnswer(sheet, "16");  // its mode code: nothing done yet
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{{'w', "Mode", "int", "16", 1}}));
    QTRY_VERIFY(m_link->ReadsOf("Mode") >= 2);
    // One millisecond short of 120000. Calling CheckTimers() directly makes the sheet look at the
    // clock now, so "still waiting" is a real result and not a check that has not run yet.
    m_clock.Advance(119999ms);
    sheet.CheckTimers();
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QVERIFY(sheet.IsWaiting());
    // Exactly 120000 ms, so the limit itself already counts as expired. This time nobody calls
    // CheckTimers(): the sheet has to notice by its own timer.
    m_clock.Advance(1ms);
    QTRY_VERIFY(sheet.GetActivePage() == sheet.FindPage<CErrorPage>());
    QCOMPARE(Wizard::FieldText(sheet.FindPage<CErrorPage>()->Form().message), kFailure + kRepeatNote);
    QVERIFY(!sheet.IsReading() && !sheet.IsWaiting());
    // The limit has to be taken down along with the polling; one left set could expire during a
    // repeat.
    QVERIFY(!sheet.IsTimerSet(CPollingSheet::kTimeLimitTimer));
    QCOMPARE(Text(sheet.ButtonOf(Button::Cancel)), std::string("Выход"));
}

void MeterWizardTest::aRefusedModeCodeFailsAtOnce() {
    BaseDevice::CQVM01 model;
    // Has to stand before the click on Next, since that click sends the mode code.
    m_link->Fail('w', "Mode", "Прибор: недопустимое значение");
    CSheetQVM& sheet = Open(model, 3);
    Click(sheet.ButtonOf(Button::Next));
    // At once: no polling, no two-minute wait for a calibration that never began.
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<CErrorPage>());
    // The message names the parameter and then quotes the device's own text, in place of the
    // general failure text.
    QCOMPARE(Wizard::FieldText(sheet.FindPage<CErrorPage>()->Form().message),
             "Не удалось записать значение в параметр Mode.\nПрибор: недопустимое значение" + kRepeatNote);
    QVERIFY(!sheet.IsReading() && !sheet.IsWaiting());
    QVERIFY(!sheet.IsTimerSet(CPollingSheet::kTimeLimitTimer));
    QCOMPARE(m_link->ReadsOf("Mode"), 0);
}

void MeterWizardTest::backToTheFirstStepStopsThePolling() {
    BaseDevice::CQVM01 model;
    CSheetQVM& sheet = Open(model, 3);
    NextAndAnswer(sheet, "2");
    QTRY_COMPARE(sheet.GetActiveIndex(), 1);
    NextAndAnswer(sheet, "0");
    QVERIFY(sheet.IsReading());
    Click(sheet.ButtonOf(Button::Back));
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QVERIFY(!sheet.IsReading() && !sheet.IsWaiting());
    QVERIFY(!Shows(sheet, Button::Back));
    QVERIFY(Shows(sheet, Button::Next));
    // Counted after Back has returned. The same number after 100 ms of running events shows that
    // polling has really stopped and is not just hidden.
    const int reads = m_link->ReadsOf("Mode");
    QTest::qWait(100);
    QCOMPARE(m_link->ReadsOf("Mode"), reads);
    NextAndAnswer(sheet, "0");
    // The first step's Next writes the mode code each time it is pressed, here twice. The second
    // step's Next in between wrote nothing.
    QCOMPARE(m_link->Writes().size(), std::size_t{2});
}

void MeterWizardTest::waitingKeepsTheSheetsSize() {
    BaseDevice::CQVM01 model;
    CSheetQVM& sheet = Open(model, 3);
    // The size is noted only once the window is on screen, so that the first layout is not taken
    // for a change made by the wait label.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const QSize shown = sheet.size();
    NextAndAnswer(sheet, "0");
    QVERIFY(sheet.WaitLabel()->isVisible());
    QTest::qWait(50);
    QCOMPARE(sheet.size(), shown);
}

void MeterWizardTest::screenshot() {
    SCREENSHOT_FUNCTION();
    BaseDevice::CQVM01 model;
    CSheetQVM& sheet = Open(model, 3);
    // 256 carries no done word, so the page stays in its waiting state while the picture is taken.
    NextAndAnswer(sheet, "256");
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QTest::qWait(300);
    Screenshot::Save(sheet, "wizard-meter");
}

QTEST_MAIN(MeterWizardTest)
#include "MeterWizardTest.moc"
