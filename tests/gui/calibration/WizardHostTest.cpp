// The wizards' sheet with pages that record what the sheet calls, driven by clicks: the page moves of
// each button as a table (a page that stays, refuses to be left, or switches pages itself), the button
// sets and renamed buttons, the look-up by kind, the timers on a clock the test moves, readings from a
// polling thread reaching the active page on the user-interface thread (and those of a stopped run not),
// and the generic pages: the offset/slope wizard from its code to its end, the save page and the error page.
#include "FakeClock.h"
#include "FakeDocument.h"
#include "ScriptedLink.h"
#include "WizardTestSupport.h"
#include "calibration/wizard/AccessCode.h"
#include "calibration/wizard/CCodeBasePage.h"
#include "calibration/wizard/CErrorPage.h"
#include "calibration/wizard/COffsetPage.h"
#include "calibration/wizard/CPollingSheet.h"
#include "calibration/wizard/CSavePage.h"
#include "calibration/wizard/CScalePage.h"
#include "calibration/wizard/CmySheet.h"
#include "calibration/wizard/OffsetSlopeSteps.h"
#include "devices/modules/InputModules.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

namespace {

using WizardTest::Button;
using WizardTest::Click;
using WizardTest::Shows;
using WizardTest::Text;
using Exchange = ScriptedLink::Exchange;

// The code that init() stores in the settings and the tests type. It differs from "706", which
// opens the wizard when nothing is set, so entering with it proves that the stored value was read.
constexpr const char* kCode = "471";

// A page that writes each call of the sheet into a shared log and answers as it is told.
class ProbePage : public CWizardPage {
public:
    // The base is built before the members, so the title is put together while `name` still holds
    // its text; only then is it moved away. `log` is kept by reference and has to outlive the
    // page.
    ProbePage(CmySheet* sheet, std::string name, std::vector<std::string>& log)
        : CWizardPage(sheet, "Страница " + name), m_name(std::move(name)), m_log(log) {}

    void OnInitDialog() override { Note("init"); }
    void OnSetActive() override { Note("set"); }
    // `keep` makes the page refuse to be left. The call is logged before the answer, so a refusal
    // still shows as "kill A" with no "init" or "set" after it.
    bool OnKillActive() override {
        Note("kill");
        return keep == false;
    }
    int OnWizardBack() override {
        Note("back");
        return back;
    }
    int OnWizardNext() override {
        Note("next");
        // The switch happens inside the handler, while `next` still answers kGoOn. The sheet has
        // to notice that the active page has changed; otherwise it would move on a second time
        // from the page just reached.
        if (jumpTo >= 0) Sheet()->SetActivePage(jumpTo);
        return next;
    }
    bool OnWizardFinish() override {
        Note("finish");
        return finish;
    }
    void OnReading(const Wizard::Reading& reading) override {
        readings.push_back(reading);
        // One delivery on a wrong thread turns the flag false for good. It starts out true, so it
        // means something only together with a check that readings did arrive.
        onUiThread = onUiThread && QThread::currentThread() == thread();
    }

    int next = kGoOn;
    int back = kGoOn;
    bool keep = false;
    bool finish = true;
    // Page 0 is a valid target, so "no jump" has to be a negative number.
    int jumpTo = -1;
    std::vector<Wizard::Reading> readings;
    bool onUiThread = true;

private:
    void Note(const char* call) { m_log.push_back(std::string(call) + " " + m_name); }
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Behaves like its base and differs only in type, which gives the look-up by kind something to
// tell apart. Probes() uses it for page C, index 2.
class DerivedProbePage : public ProbePage {
public:
    using ProbePage::ProbePage;
};

// Notes the calls and passes them on to CPollingSheet, so the sheet under test works as it would
// without the recording.
class RecordingSheet : public CPollingSheet {
public:
    using CPollingSheet::CPollingSheet;
    std::vector<int> fired;
    int destroyed = 0;

protected:
    void OnTimer(int id) override {
        fired.push_back(id);
        CPollingSheet::OnTimer(id);
    }
    void DestroyWindow() override {
        ++destroyed;
        CPollingSheet::DestroyWindow();
    }
};

}  // namespace

// Qt Test calls init() before and cleanup() after each of the other private slots, so a test
// starts with a new link, document, settings store and recorded user interface. The clock alone is
// carried over.
class WizardHostTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageMoves();
    void buttonSets();
    void renamedButtonsKeepTheirTexts();
    void findPageFindsADerivedPageByItsBase();
    void timersFireOnTheSheetsClock();
    void readingsReachTheActivePageOnTheUserInterfaceThread();
    void readingsOfAStoppedRunAreDropped();
    void closingEndsThePolling();

    void offsetSlopeWizardFromCodeToEnd();
    void offsetSlopeWizardCodeWithoutASettingAndWithABadOne();
    void slopeCorrectionWritesTheSlopeRegister();
    void scalePageArmsItsTimer();
    void savePageClosesOnlyWhenTheDeviceStored();
    void errorPageRepeatsFromTheFirstPage();
    void screenshot();

private:
    // Hands out the fixture's own objects by reference and pointer. A sheet built from it must be
    // gone before init() replaces the link and the document. With m_clock in it, the sheet's
    // timers advance only when a test moves the time.
    Wizard::Environment Env() { return {*m_link, m_document.get(), nullptr, &m_clock}; }
    // A sheet of four probe pages, A to D, shown.
    RecordingSheet& ProbeSheet();
    // A template so that the caller gets the sheet back as its own type: `fired` and `destroyed`
    // of a RecordingSheet cannot be reached through m_sheet, which knows only CmySheet.
    template <class Sheet>
    Sheet& Probes(std::unique_ptr<Sheet> sheet);
    // The offset/slope wizard as a QVI-03 opens it, shown.
    CmySheet& OffsetSlopeSheet();
    // The right code, then the kind: on to the reference page.
    void ToReferencePage(CmySheet& sheet, int kind);

    std::unique_ptr<ScopedUserInterface> m_ui;
    std::unique_ptr<MemorySettingsStore> m_settings;
    std::unique_ptr<ScriptedLink> m_link;
    std::unique_ptr<FakeDocument> m_document;
    // Not renewed by init(), so its time runs on from test to test. Tests may rely on the time
    // they add, not on an absolute value.
    FakeClock m_clock;
    std::vector<std::string> m_log;
    // Plain pointers to the pages of the sheets that Probes() built, in page order. They must not
    // be used once their sheet is gone.
    std::vector<ProbePage*> m_probes;
    // Owns the shown sheet. Assigning a new one destroys the one before, and with it every
    // reference a test still holds to that sheet.
    std::unique_ptr<CmySheet> m_sheet;
    BaseDevice::CQVI03 m_qvi03;
};

void WizardHostTest::init() {
    m_ui = std::make_unique<ScopedUserInterface>();
    m_settings = std::make_unique<MemorySettingsStore>();
    // The code is written before the store is handed to AppContext, so a wizard never meets the
    // store without it.
    m_settings->Write(SettingsStore::Scope::User, Wizard::kOffsetSlopeAccessCode.name, kCode);
    AppContext::Instance().SetSettings(m_settings.get());
    m_link = std::make_unique<ScriptedLink>();
    m_document = std::make_unique<FakeDocument>();
    m_log.clear();
    m_probes.clear();
}

void WizardHostTest::cleanup() {
    // The sheet goes first, while the settings, the link and the user interface it works with are
    // still there. AppContext then lets go of the store, which the next init() replaces.
    m_sheet.reset();
    AppContext::Instance().SetSettings(nullptr);
    m_ui.reset();
}

RecordingSheet& WizardHostTest::ProbeSheet() { return Probes(std::make_unique<RecordingSheet>(Env(), nullptr, nullptr)); }

// Adds the pages in the order of their names, so index 0 is A and index 3 is D both in the sheet
// and in m_probes. Showing the sheet leaves "init A", "set A" in the log.
template <class Sheet>
Sheet& WizardHostTest::Probes(std::unique_ptr<Sheet> sheet) {
    for (const char* name : {"A", "B", "C", "D"}) {
        m_probes.push_back(std::string(name) == "C" ? new DerivedProbePage(sheet.get(), name, m_log)
                                                    : new ProbePage(sheet.get(), name, m_log));
        sheet->AddPage(m_probes.back());
    }
    // Taken before the move, because `sheet` is null afterwards.
    auto& shown = *sheet;
    // A second call within one test destroys the first sheet here. m_probes is not cleared, so the
    // new pages stand at index 4 and up, behind the pointers to the old ones.
    m_sheet = std::move(sheet);
    shown.show();
    return shown;
}

// The order of the pages is part of the tests: code page 0, offset page 1, scale page 2, save page
// 3, error page 4. The offset/slope tests check the indices 0 and 1.
CmySheet& WizardHostTest::OffsetSlopeSheet() {
    auto sheet = std::make_unique<CmySheet>(Env(), &m_qvi03, nullptr);
    sheet->AddPage(new CCodeBasePage(sheet.get()));
    sheet->AddPage(new COffsetPage(sheet.get()));
    sheet->AddPage(new CScalePage(sheet.get()));
    sheet->AddPage(new CSavePage(sheet.get()));
    sheet->AddPage(new CErrorPage(sheet.get()));
    auto& shown = *sheet;
    m_sheet = std::move(sheet);
    shown.show();
    return shown;
}

// Needs two clicks on Next: the first checks the code and only reveals the list, the second
// accepts the chosen kind. `kind` is the list index, 0 for the offset and 1 for the slope.
void WizardHostTest::ToReferencePage(CmySheet& sheet, int kind) {
    auto* first = sheet.FindPage<CCodeBasePage>();
    QTest::keyClicks(first->Form().code, kCode);
    Click(sheet.ButtonOf(Button::Next));
    first->Form().kindList->setCurrentIndex(kind);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<COffsetPage>());
}

void WizardHostTest::pageMoves() {
    enum Act { Next, Back };
    struct Case {
        const char* what;
        int start;  // the page the case starts on (made when it is first shown, like page A)
        Act act;
        std::function<void(ProbePage&)> answer;  // how that page answers
        int active;
        std::vector<std::string> log;
    };
    // The logs fix the order of a move: the page is asked, then left, then the target is made if
    // it is new, then activated. From A to B that gives "init B", while from B back to A there is
    // no "init A", since A was made when the sheet was shown. At either end of the row the page is
    // asked but not left.
    const std::vector<Case> cases = {
        {"Next goes on", 0, Next, [](ProbePage&) {}, 1, {"next A", "kill A", "init B", "set B"}},
        {"Next that stays", 1, Next, [](ProbePage& p) { p.next = CWizardPage::kStay; }, 1, {"next B"}},
        {"Back goes back; a page is made once", 1, Back, [](ProbePage&) {}, 0, {"back B", "kill B", "set A"}},
        {"Back that stays", 1, Back, [](ProbePage& p) { p.back = CWizardPage::kStay; }, 1, {"back B"}},
        {"a page that will not be left", 0, Next, [](ProbePage& p) { p.keep = true; }, 0, {"next A", "kill A"}},
        {"a page that switched itself is not moved on", 0, Next, [](ProbePage& p) { p.jumpTo = 2; }, 2,
         {"next A", "kill A", "init C", "set C"}},
        {"Next on the last page", 3, Next, [](ProbePage&) {}, 3, {"next D"}},
        {"Back on the first page", 0, Back, [](ProbePage&) {}, 0, {"back A"}},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, because a page is made only once and a page shown by an
        // earlier case would no longer log its "init".
        RecordingSheet& sheet = ProbeSheet();
        QCOMPARE(m_log, (std::vector<std::string>{"init A", "set A"}));
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Страница A"));
        QVERIFY(sheet.SetActivePage(c.start));
        // The probe pages set no buttons themselves, and a click on a disabled button would do
        // nothing, so both are enabled here whatever the page.
        sheet.SetWizardButtons(CmySheet::kBack | CmySheet::kNext);
        // Drops the calls of the move to the start page. For a start on B these are "kill A",
        // "init B" and "set B", which do not belong to the click.
        m_log.clear();
        // Set only after the start page is reached, so the special answer applies to the click
        // alone.
        c.answer(*m_probes[static_cast<std::size_t>(c.start)]);
        Click(sheet.ButtonOf(c.act == Next ? Button::Next : Button::Back));
        QVERIFY2(sheet.GetActiveIndex() == c.active, c.what);
        QVERIFY2(m_log == c.log, c.what);
        QCOMPARE(sheet.windowTitle().toStdString(), sheet.GetActivePage()->Title());
        QVERIFY2(sheet.isVisible(), c.what);
        // The sheet goes before the next round, and the lists are emptied with it: the next round
        // expects exactly two log entries and looks up its pages from index 0.
        m_sheet.reset();
        m_probes.clear();
        m_log.clear();
    }
}

void WizardHostTest::buttonSets() {
    // The expected state for each set of flags. Next is shown exactly when Finish is not: kBack
    // alone, or no flag at all, leaves Next shown but disabled. kDisabledFinish swaps Finish in
    // for Next yet keeps it disabled.
    struct Case {
        unsigned flags;
        bool back, nextShown, next, finishShown, finish;
    } cases[] = {
        {CmySheet::kNext, false, true, true, false, false},
        {CmySheet::kBack | CmySheet::kNext, true, true, true, false, false},
        {CmySheet::kBack, true, true, false, false, false},
        {CmySheet::kFinish, false, false, false, true, true},
        {CmySheet::kBack | CmySheet::kFinish, true, false, false, true, true},
        {CmySheet::kBack | CmySheet::kDisabledFinish, true, false, false, true, false},
        {0, false, true, false, false, false},
    };
    // One sheet takes all the sets in turn, so each set must also undo the one before. kFinish,
    // for example, has to disable the Back button that the preceding kBack enabled.
    RecordingSheet& sheet = ProbeSheet();
    for (const Case& c : cases) {
        sheet.SetWizardButtons(c.flags);
        const QPushButton* next = sheet.ButtonOf(Button::Next);
        const QPushButton* finish = sheet.ButtonOf(Button::Finish);
        QCOMPARE(sheet.ButtonOf(Button::Back)->isEnabled(), c.back);
        QCOMPARE(next->isVisibleTo(&sheet), c.nextShown);
        QCOMPARE(next->isEnabled(), c.next);
        QCOMPARE(finish->isVisibleTo(&sheet), c.finishShown);
        QCOMPARE(finish->isEnabled(), c.finish);
        // Enter presses the one of the two that is shown.
        QCOMPARE(finish->isDefault(), c.finishShown);
        QCOMPARE(next->isDefault(), c.nextShown);
        QVERIFY(sheet.ButtonOf(Button::Cancel)->isEnabled());
    }

    // Finish ends the wizard only when the page agrees; Cancel and Escape always, each stopping the
    // sheet's work once.
    sheet.SetWizardButtons(CmySheet::kFinish);
    m_probes[0]->finish = false;
    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(sheet.isVisible());
    m_probes[0]->finish = true;
    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(!sheet.isVisible());
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    // Two clicks on Finish, one refused and one accepted, and the work was stopped once: the
    // refused click must not reach DestroyWindow.
    QCOMPARE(sheet.destroyed, 1);

    // Destroys the sheet above; from here on neither `sheet` nor m_probes[0] may be used.
    RecordingSheet& cancelled = ProbeSheet();
    Click(cancelled.ButtonOf(Button::Cancel));
    QCOMPARE(cancelled.result(), Mb::IdCancel);
    QCOMPARE(cancelled.destroyed, 1);
    RecordingSheet& escaped = ProbeSheet();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    // Runs the event loop until the sheet has closed, so the result is read only after that.
    QTRY_VERIFY(!escaped.isVisible());
    QCOMPARE(escaped.result(), Mb::IdCancel);
    QCOMPARE(escaped.destroyed, 1);
}

void WizardHostTest::renamedButtonsKeepTheirTexts() {
    RecordingSheet& sheet = ProbeSheet();
    QCOMPARE(Text(sheet.ButtonOf(Button::Back)), std::string("< Назад"));
    QCOMPARE(Text(sheet.ButtonOf(Button::Next)), std::string("Далее >"));
    QCOMPARE(Text(sheet.ButtonOf(Button::Finish)), std::string("Готово"));
    QCOMPARE(Text(sheet.ButtonOf(Button::Cancel)), std::string("Отмена"));
    // Renamed while A is active, so that the move to B shows whether a page change brings the
    // default texts back.
    sheet.SetButtonText(Button::Next, "Продолжить");
    sheet.SetButtonText(Button::Cancel, "Выход");
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(sheet.GetActiveIndex(), 1);
    QCOMPARE(Text(sheet.ButtonOf(Button::Next)), std::string("Продолжить"));
    QCOMPARE(Text(sheet.ButtonOf(Button::Cancel)), std::string("Выход"));
    sheet.EnableButton(Button::Back, false);
    QVERIFY(!sheet.ButtonOf(Button::Back)->isEnabled());
    // A button set given afterwards decides again.
    sheet.SetWizardButtons(CmySheet::kBack | CmySheet::kNext);
    QVERIFY(sheet.ButtonOf(Button::Back)->isEnabled());
}

void WizardHostTest::findPageFindsADerivedPageByItsBase() {
    RecordingSheet& sheet = ProbeSheet();
    QCOMPARE(sheet.FindPage<DerivedProbePage>(), static_cast<DerivedProbePage*>(m_probes[2]));
    // The search returns the first page in sheet order that is of the type or derived from it. All
    // four pages are a ProbePage, so A is found although C would match too.
    QCOMPARE(sheet.FindPage<ProbePage>(), m_probes[0]);
    QCOMPARE(sheet.FindPage<CWizardPage>(), static_cast<CWizardPage*>(m_probes[0]));
    QCOMPARE(sheet.FindPage<CErrorPage>(), nullptr);
    QCOMPARE(sheet.GetPageIndex(m_probes[2]), 2);
    QVERIFY(sheet.SetActivePage(sheet.FindPage<DerivedProbePage>()));
    QCOMPARE(sheet.GetActiveIndex(), 2);
    // Valid indices are 0 to 3. One outside is refused, and the active page stays as it was.
    QVERIFY(!sheet.SetActivePage(7));
    QCOMPARE(sheet.GetActiveIndex(), 2);
}

void WizardHostTest::timersFireOnTheSheetsClock() {
    using namespace std::chrono_literals;
    RecordingSheet& sheet = ProbeSheet();
    sheet.SetTimer(1, 2000);
    sheet.SetTimer(3, 500);
    m_clock.Advance(499ms);
    sheet.CheckTimers();
    QVERIFY(sheet.fired.empty());
    m_clock.Advance(1ms);
    sheet.CheckTimers();
    QCOMPARE(sheet.fired, std::vector<int>{3});
    // The sheet looks at its clock by itself.
    m_clock.Advance(1500ms);
    // Worked through: timer 3 fired at 500 ms, and the clock now stands at 2000 ms. Timer 1 is due
    // for the first time, and timer 3 has missed 1000 and 1500 as well, yet it is expected once: a
    // late timer does not make up for lost periods. No CheckTimers() call here, so the sheet has
    // to look by itself.
    QTRY_COMPARE(sheet.fired, (std::vector<int>{3, 1, 3}));
    // Timers 1 and 2 end when they fire; another goes on until killed.
    QVERIFY(!sheet.IsTimerSet(1));
    QVERIFY(sheet.IsTimerSet(3));
    sheet.KillTimer(3);
    m_clock.Advance(5000ms);
    // A wait in real time, because the sheet's own look at the clock does not depend on the test's
    // clock. The 5000 ms added before would be ten periods of timer 3 if it were still set.
    QTest::qWait(120);
    QCOMPARE(sheet.fired.size(), std::size_t{3});
}

void WizardHostTest::readingsReachTheActivePageOnTheUserInterfaceThread() {
    CmySheet& sheet = Probes(std::make_unique<CmySheet>(Env()));
    std::thread poller([&sheet] {
        for (const char* value : {"1", "2", "3"}) {
            Wizard::Reading r;
            r.name = "Mode";
            r.value = value;
            sheet.PostReading(r);
        }
    });
    // The thread has ended before the event loop runs again, so all three readings are already
    // queued. They reach the page only while QTRY_COMPARE below handles events, and they must keep
    // their order.
    poller.join();
    QTRY_COMPARE(m_probes[0]->readings.size(), std::size_t{3});
    QCOMPARE(m_probes[0]->readings[2].value, std::string("3"));
    QVERIFY(m_probes[0]->onUiThread);
    QVERIFY(sheet.SetActivePage(1));
    // The reading goes to the page active at delivery: B gets its first, and A stays at three.
    sheet.PostReading({});
    QTRY_COMPARE(m_probes[1]->readings.size(), std::size_t{1});
    QCOMPARE(m_probes[0]->readings.size(), std::size_t{3});
}

void WizardHostTest::readingsOfAStoppedRunAreDropped() {
    Parameter* mode = m_document->AddPolled("Mode", "int", "0");
    // The device answers "256" while the parameter holds "0". The difference lets the last check
    // show that polling hands the value to the page without writing it into the parameter.
    m_link->Answer("Mode", {"256"});
    RecordingSheet& sheet = ProbeSheet();
    sheet.AddReading({0, mode});
    sheet.StartReadingThread();
    QTRY_VERIFY(!m_probes[0]->readings.empty());
    sheet.StopReadingThread();
    // The readings the stopped thread posted are handled, and so is the old one posted after them.
    QCoreApplication::sendPostedEvents();
    // Counted only after the queue is emptied, otherwise a reading still under way could raise the
    // number and look like the old one getting through.
    const std::size_t seen = m_probes[0]->readings.size();
    // A copy, since the page's vector grows later and would invalidate a reference. Posted again
    // unchanged, it acts as a reading of the ended run that arrives late.
    const Wizard::Reading old = m_probes[0]->readings.front();
    QCOMPARE(old.value, std::string("256"));
    sheet.PostReading(old);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_probes[0]->readings.size(), seen);
    // The next run's readings come through.
    sheet.StartReadingThread();
    QTRY_VERIFY(m_probes[0]->readings.size() > seen);
    sheet.StopReadingThread();
    QCOMPARE(mode->m_value, std::string("0"));
}

void WizardHostTest::closingEndsThePolling() {
    Parameter* mode = m_document->AddPolled("Mode", "int", "0");
    RecordingSheet& sheet = ProbeSheet();
    sheet.AddReading({0, mode});
    sheet.StartReadingThread();
    // Polling, waiting and the time limit are all running before the click, so the checks after
    // Cancel show that closing ended each of them and emptied the list of readings.
    sheet.StartWaiting(15000);
    QVERIFY(sheet.WaitLabel()->isVisible());
    QCOMPARE(sheet.WaitLabel()->text(), QStringLiteral("Идёт процесс юстировки..."));
    QVERIFY(sheet.IsTimerSet(CPollingSheet::kTimeLimitTimer));
    Click(sheet.ButtonOf(Button::Cancel));
    QCOMPARE(sheet.result(), Mb::IdCancel);
    QVERIFY(!sheet.IsReading());
    QVERIFY(!sheet.IsWaiting());
    QVERIFY(!sheet.IsTimerSet(CPollingSheet::kTimeLimitTimer));
    QVERIFY(sheet.Readings().empty());
}

// ---- the generic pages ----

void WizardHostTest::offsetSlopeWizardFromCodeToEnd() {
    // The choices are separated by a colon and written with underscores; the value set later has a
    // space instead: "Коррекция_смещения" becomes "Коррекция смещения".
    Parameter* kind = m_document->AddMain("in-t", "Коррекция_смещения:Коррекция_наклона", "Нет данных");
    CmySheet& sheet = OffsetSlopeSheet();
    auto* first = sheet.FindPage<CCodeBasePage>();
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Юстировка прибора"));
    QCOMPARE(Text(sheet.ButtonOf(Button::Next)), std::string("Продолжить"));
    QVERIFY(!sheet.ButtonOf(Button::Back)->isEnabled());
    QLineEdit* code = first->Form().code;
    QCOMPARE(code->echoMode(), QLineEdit::Password);
    // The field takes digits only, so "12ab" leaves "12", which then serves as the wrong code.
    QTest::keyClicks(code, "12ab");
    QCOMPARE(code->text(), QStringLiteral("12"));

    // A wrong code: told, the page stays and the list stays hidden.
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
    QCOMPARE(m_ui->ui.boxes[0].text, std::string("Код доступа не верен!"));
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QVERIFY(!first->Form().kindList->isVisible());

    // The right code first reveals the choice.
    code->clear();
    QTest::keyClicks(code, kCode);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QVERIFY(first->Form().kindList->isVisible());
    QVERIFY(first->Form().kindLabel->isVisible());
    QCOMPARE(first->Form().kindList->count(), 2);
    // Nothing is chosen in advance; the user has to pick the kind. Up to here nothing has been
    // exchanged with the device.
    QCOMPARE(first->Form().kindList->currentIndex(), -1);
    QVERIFY(m_link->Exchanges().empty());

    first->Form().kindList->setCurrentIndex(0);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(sheet.GetActiveIndex(), 1);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Шаг 2"));
    QCOMPARE(kind->m_value, std::string("Коррекция смещения"));
    QVERIFY(sheet.ButtonOf(Button::Back)->isEnabled());
    auto* offset = sheet.FindPage<COffsetPage>();
    // rfind with position 0 compares at the very start only, so this checks how the text begins.
    QVERIFY(Wizard::FieldText(offset->Form().instruction).rfind("Коррекция смещения\n1) Подайте", 0) == 0);

    QTest::keyClicks(offset->Form().value, "12,5");
    Click(sheet.ButtonOf(Button::Next));
    // The kind is written before the value, and the typed decimal comma goes out as a point:
    // "12,5" is sent as "12.5".
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{{'w', "in-t", kind->m_type, "Коррекция смещения", 1},
                                                      {'w', "0x0034", "float", "12.5", 2}}));
    // After the write the same page becomes the end of the wizard, although the scale page follows
    // it in the sheet.
    QCOMPARE(sheet.GetActiveIndex(), 1);
    QVERIFY(sheet.ButtonOf(Button::Back)->isEnabled());
    QVERIFY(!sheet.ButtonOf(Button::Next)->isVisibleTo(&sheet));
    QCOMPARE(Text(sheet.ButtonOf(Button::Finish)), std::string("Завершена"));
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
}

void WizardHostTest::offsetSlopeWizardCodeWithoutASettingAndWithABadOne() {
    // Not set in ZEF.conf: the default opens the wizard.
    MemorySettingsStore empty;
    // The store is a local object, so AppContext must be pointed elsewhere before the function
    // ends; the last line does that.
    AppContext::Instance().SetSettings(&empty);
    CmySheet& sheet = OffsetSlopeSheet();
    auto* first = sheet.FindPage<CCodeBasePage>();
    QTest::keyClicks(first->Form().code, "706");
    Click(sheet.ButtonOf(Button::Next));
    QVERIFY(m_ui->ui.boxes.empty());
    QVERIFY(first->Form().kindList->isVisible());
    m_sheet.reset();

    // A value that is not three digits is told, and opens nothing.
    MemorySettingsStore bad;
    bad.Write(SettingsStore::Scope::User, Wizard::kOffsetSlopeAccessCode.name, "7060");
    AppContext::Instance().SetSettings(&bad);
    CmySheet& again = OffsetSlopeSheet();
    first = again.FindPage<CCodeBasePage>();
    // With a malformed setting neither the setting's own text nor the default "706" opens the
    // wizard. Each try gives one box, and the second is checked for the setting's name and its bad
    // value.
    for (const char* typed : {"7060", "706"}) {
        first->Form().code->clear();
        QTest::keyClicks(first->Form().code, typed);
        Click(again.ButtonOf(Button::Next));
    }
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{2});
    QVERIFY(m_ui->ui.boxes[1].text.find("offset_slope_access_code = \"7060\"") != std::string::npos);
    QCOMPARE(again.GetActiveIndex(), 0);
    QVERIFY(!first->Form().kindList->isVisible());
    QVERIFY(m_link->Exchanges().empty());
    AppContext::Instance().SetSettings(m_settings.get());
}

void WizardHostTest::slopeCorrectionWritesTheSlopeRegister() {
    m_link->Fail('w', "0x0036", "Прибор: недопустимое значение");
    CmySheet& sheet = OffsetSlopeSheet();
    ToReferencePage(sheet, 1);
    auto* offset = sheet.FindPage<COffsetPage>();
    QVERIFY(Wizard::FieldText(offset->Form().instruction).rfind("Коррекция наклона\n", 0) == 0);
    QTest::keyClicks(offset->Form().value, "1.02");
    Click(sheet.ButtonOf(Button::Next));
    // No 'in-t' in this document: only the slope register.
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{{'w', "0x0036", "float", "1.02", 2}}));
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
    QCOMPARE(m_ui->ui.boxes[0].text, std::string("Прибор: недопустимое значение"));
    QCOMPARE(m_ui->ui.boxes[0].caption, std::string("Ошибка юстировки"));
    // Nothing was written: the page offers the write again, not its end.
    QVERIFY(!sheet.ButtonOf(Button::Finish)->isVisibleTo(&sheet));
    QVERIFY(Shows(sheet, Button::Next));
    QVERIFY(Shows(sheet, Button::Back));
    QCOMPARE(sheet.GetActivePage(), static_cast<CWizardPage*>(offset));
    // An empty text lifts the failure, so the same write now succeeds.
    m_link->Fail('w', "0x0036", "");
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Text(sheet.ButtonOf(Button::Finish)), std::string("Завершена"));
    QVERIFY(Shows(sheet, Button::Finish));
    // The link records failed writes too: the refused one and its repetition make two.
    QCOMPARE(m_link->Writes().size(), std::size_t{2});
}

void WizardHostTest::scalePageArmsItsTimer() {
    using namespace std::chrono_literals;
    CmySheet& sheet = OffsetSlopeSheet();
    QVERIFY(sheet.SetActivePage(sheet.FindPage<CScalePage>()));
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Шаг 3"));
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{{'w', "JuSc", "int", "0", 1}}));
    // Both ways off the page are closed while the timer runs, so the user cannot leave in the
    // middle of the step.
    QVERIFY(!sheet.ButtonOf(Button::Next)->isEnabled());
    QVERIFY(!sheet.ButtonOf(Button::Back)->isEnabled());
    QVERIFY(sheet.IsTimerSet(CScalePage::kScaleTimer));
    m_clock.Advance(2000ms);
    QTRY_VERIFY(!sheet.IsTimerSet(CScalePage::kScaleTimer));
    QVERIFY(sheet.isVisible());
}

void WizardHostTest::savePageClosesOnlyWhenTheDeviceStored() {
    // Fails without a text of its own, for which the box is expected to show the link's timeout
    // text.
    m_link->Fail('w', "UApl");
    CmySheet& sheet = OffsetSlopeSheet();
    QVERIFY(sheet.SetActivePage(sheet.FindPage<CSavePage>()));
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Шаг 4"));
    QVERIFY(Wizard::FieldText(sheet.FindPage<CSavePage>()->Form().instruction).rfind("Для сохранения юстировочных", 0) == 0);
    QVERIFY(!sheet.ButtonOf(Button::Next)->isVisibleTo(&sheet));
    QVERIFY(!sheet.ButtonOf(Button::Back)->isEnabled());
    QCOMPARE(Text(sheet.ButtonOf(Button::Finish)), std::string("Сохранить"));

    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(sheet.isVisible());
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
    QCOMPARE(m_ui->ui.boxes[0].text, std::string(ScriptedLink::kTimeoutText));
    QCOMPARE(m_ui->ui.boxes[0].caption, std::string("Ошибка юстировки"));

    m_link->Fail('w', "UApl", "");
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    const std::vector<Exchange> store = {{'w', "Prmn", "int", "0", 1}, {'w', "UApl", "неизвестен", "", 1}};
    // The device took "Prmn" and failed on "UApl". The repeat starts from the beginning, so "Prmn"
    // is written twice as well.
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{store[0], store[1], store[0], store[1]}));
}

void WizardHostTest::errorPageRepeatsFromTheFirstPage() {
    CmySheet& sheet = OffsetSlopeSheet();
    auto* error = sheet.FindPage<CErrorPage>();
    const std::string note = "Для того чтобы повторить операцию юстировки нажмите кнопку «Повторить».";
    // With a message, the page shows it, a blank line and the note; with an empty one, just the
    // note. The second round also shows that a page already made takes up a new message when it is
    // activated again.
    for (const std::string& message : {std::string("Прибор не ответил."), std::string()}) {
        error->m_message = message;
        QVERIFY(sheet.SetActivePage(error));
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Ошибка юстировки"));
        QCOMPARE(Wizard::FieldText(error->Form().message), message.empty() ? note : message + "\n\n" + note);
        QCOMPARE(Text(sheet.ButtonOf(Button::Cancel)), std::string("Выход"));
        QCOMPARE(Text(sheet.ButtonOf(Button::Finish)), std::string("Повторить"));
        QVERIFY(!sheet.ButtonOf(Button::Next)->isVisibleTo(&sheet));
        QVERIFY(!sheet.ButtonOf(Button::Back)->isEnabled());
        Click(sheet.ButtonOf(Button::Finish));
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.GetActiveIndex(), 0);
        // The error page renamed Cancel to "Выход"; back on the first page it must carry its usual
        // text again.
        QCOMPARE(Text(sheet.ButtonOf(Button::Cancel)), std::string("Отмена"));
    }
}

void WizardHostTest::screenshot() {
    SCREENSHOT_FUNCTION();
    CmySheet& sheet = OffsetSlopeSheet();
    ToReferencePage(sheet, 1);
    QTest::keyClicks(sheet.FindPage<COffsetPage>()->Form().value, "1,02");
    // The picture is taken only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    Screenshot::Save(sheet, "wizard-offset-slope");
}

// Provides main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WizardHostTest)
#include "WizardHostTest.moc"
