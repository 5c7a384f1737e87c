// The pH wizard driven by clicks against a scripted link, a small document and a clock the test moves:
// two pH points with a measured temperature from the code to the slope report, one ORP point with a set
// temperature, the check declined, a buffer value that is no number, a point that takes longer than 15 s
// and the repeat from page 1 (with labels that follow a new mode), a device that asks for a repeat of the
// calibration, and a store it did not take.
#include "FakeClock.h"
#include "FakeDocument.h"
#include "ScriptedLink.h"
#include "WizardTestSupport.h"
#include "calibration/ph/CSheetPH.h"
#include "calibration/ph/PhPages.h"
#include "calibration/wizard/AccessCode.h"
#include "calibration/wizard/CErrorPage.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace CalibrationPH;
using WizardTest::Button;
using WizardTest::Click;
using WizardTest::Shown;
using WizardTest::Shows;
using WizardTest::Text;
using Exchange = ScriptedLink::Exchange;

// init() stores this code in the settings under the wizard's own name for it, and the tests type
// the same one on page 1; the two have to agree for the wizard to go on.
constexpr const char* kCode = "809";

std::string Label(const QLabel* label) { return label->text().toStdString(); }
std::string Value(const QLineEdit* field) { return field->text().toStdString(); }

}  // namespace

// Most tests take the same path: Open(), ToFirstPoint() through page 1, AdjustPoint() for each
// point, then Finish on the page that stores the coefficients. A test that must look at the sheet
// in the middle of a wait does the steps of AdjustPoint() itself.
class PhWizardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoPhPointsToTheSlopeReport();
    void oneOrpPointWithASetTemperature();
    void aDeclinedCheckEndsTheWizard();
    void aBufferValueThatIsNoNumberIsRefused();
    void aPointThatTakesTooLongFailsAndPageOneRepeats();
    void theDeviceAsksForARepeat();
    void aStoreTheDeviceDidNotTakeKeepsTheWizardOpen();
    void waitingKeepsTheSheetsSize();
    void screenshot();

private:
    CSheetPH& Open();
    // Page 1 with the code typed, the check confirmed and the mode chosen; ends on step 1.
    void ToFirstPoint(CSheetPH& sheet, int kind, int points);
    // Next on a point page with the buffer value typed; the device works on it, then reports it done.
    void AdjustPoint(CSheetPH& sheet, const char* buffer);
    // Null when the active page is not a step page. AdjustPoint() checks for that; the tests use
    // the result directly only after ToFirstPoint() has brought them to a step.
    CPhStepPage* StepPage(CSheetPH& sheet) { return dynamic_cast<CPhStepPage*>(sheet.GetActivePage()); }

    std::unique_ptr<ScopedUserInterface> m_ui;
    std::unique_ptr<MemorySettingsStore> m_settings;
    std::unique_ptr<ScriptedLink> m_link;
    std::unique_ptr<FakeDocument> m_document;
    FakeClock m_clock;
    Parameter* m_source = nullptr;
    Parameter* m_value = nullptr;
    std::unique_ptr<CSheetPH> m_sheet;
};

// Most document parameters start as "Нет данных" while the link answers with real values, so a
// number on a page shows that it was read from the device. The code and the settings have to be in
// place before Open().
void PhWizardTest::init() {
    m_ui = std::make_unique<ScopedUserInterface>();
    m_settings = std::make_unique<MemorySettingsStore>();
    m_settings->Write(SettingsStore::Scope::User, Wizard::kPhAccessCode.name, kCode);
    AppContext::Instance().SetSettings(m_settings.get());
    m_link = std::make_unique<ScriptedLink>();
    m_document = std::make_unique<FakeDocument>();
    m_source = m_document->AddMain("tco.t", "измеряемая:задаваемая", "Нет данных", "Термокомпенсация");
    m_document->AddMain("TSe.T", "Pt100:Pt1000", "Нет данных", "Тип датчика температуры");
    m_document->AddMain("C.Tem", "float", "20.0", "Заданная температура");
    m_document->AddMain("E.Crd", "float", "Нет данных", "Координата E");
    m_document->AddMain("p.Crd", "float", "Нет данных", "Координата pH");
    // Kept so that a test can see that watching the live value leaves the document's own parameter
    // as it was.
    m_value = m_document->AddPolled("Rd.Rs", "float", "Нет данных");
    m_document->AddPolled("Rd.Tm", "float", "Нет данных");
    m_document->AddPolled("Rd.St", "int", "Нет данных");
    m_link->Answer("tco.t", {"измеряемая"});
    m_link->Answer("TSe.T", {"Pt100"});
    m_link->Answer("C.Tem", {"20.0"});
    m_link->Answer("Rd.Rs", {"6.98"});
    m_link->Answer("Rd.Tm", {"24.8"});
    // The status scripted by default is 16, at which a point goes on waiting. No point finishes
    // until a test scripts 0.
    m_link->Answer("Rd.St", {"16"});
    m_link->Answer("U.Apl", {"1.02"});
}

// The sheet goes first, since it was built on the link, the document and the clock. The settings
// are then withdrawn from AppContext, because the next init() replaces the store and the context
// would be left with a pointer to a destroyed one.
void PhWizardTest::cleanup() {
    m_sheet.reset();
    AppContext::Instance().SetSettings(nullptr);
    m_ui.reset();
}

CSheetPH& PhWizardTest::Open() {
    m_sheet = CSheetPH::Make({*m_link, m_document.get(), nullptr, &m_clock}, nullptr, nullptr);
    m_sheet->show();
    return *m_sheet;
}

// `kind` and `points` are list indexes, not amounts: kind 0 is pH and 1 is ORP, points 0 is one
// point and 1 is two. The mode the tests expect is 2 * kind + points: (0, 1) gives 1, (1, 0) gives
// 2 and (1, 1) gives 3.
void PhWizardTest::ToFirstPoint(CSheetPH& sheet, int kind, int points) {
    auto* first = sheet.FindPage<CCodePage>();
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Шаг 1"));
    QCOMPARE(Text(sheet.ButtonOf(Button::Next)), std::string("Продолжить"));
    QVERIFY(first->Form().code->echoMode() == QLineEdit::Password);
    QTest::keyClicks(first->Form().code, kCode);
    // Page 1 needs Next twice. The first press takes the code and asks for the check, and the page
    // stays; the second, below, takes the choice and moves on.
    Click(sheet.ButtonOf(Button::Next));
    // Confirmed: the choice shows, pH with two points preselected.
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QVERIFY(first->Form().kindList->isVisible() && first->Form().userKindList->isVisible());
    QCOMPARE(first->Form().kindList->currentText(), QStringLiteral("Юстировка pH"));
    QCOMPARE(first->Form().userKindList->currentText(), QStringLiteral("2 точки"));
    QCOMPARE(Label(first->Form().userKindLabel), std::string("Выберите число точек для юстировки:"));
    first->Form().kindList->setCurrentIndex(kind);
    first->Form().userKindList->setCurrentIndex(points);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<CStep1Page>());
}

// Types into the field without clearing it, so it expects a page whose buffer value is still
// empty.
void PhWizardTest::AdjustPoint(CSheetPH& sheet, const char* buffer) {
    CPhStepPage* page = StepPage(sheet);
    QVERIFY(page);
    QTest::keyClicks(page->Form().second, buffer);
    // Two polls find the device at work and the third finds it done, which gives the wait time to
    // be seen. Scripted before the click, because the click starts the polling.
    m_link->Answer("Rd.St", {"16", "16", "0"});
    Click(sheet.ButtonOf(Button::Next));
    QVERIFY(sheet.IsWaiting());
    // Back is locked during the wait as well, unlike in the meter wizard, where Back is the way to
    // break off a step.
    QVERIFY(!sheet.ButtonOf(Button::Next)->isEnabled() && !sheet.ButtonOf(Button::Back)->isEnabled());
    // Waits only for the page to be left. Which page comes next depends on the number of points,
    // so the caller checks that.
    QTRY_VERIFY(sheet.GetActivePage() != page);
    QVERIFY(!sheet.IsWaiting());
}

void PhWizardTest::twoPhPointsToTheSlopeReport() {
    CSheetPH& sheet = Open();
    ToFirstPoint(sheet, 0, 1);
    QCOMPARE(sheet.Calibration().m_mode, 1);
    CPhStepPage* first = StepPage(sheet);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Шаг 2"));
    QCOMPARE(Label(first->Form().firstLabel), std::string("Текущее значение pH:"));
    QCOMPARE(Label(first->Form().secondLabel), std::string("Введите значение pH буферного раствора:"));
    QCOMPARE(Label(first->Form().thirdLabel), std::string("Текущее значение температуры, C:"));
    QVERIFY(!first->Form().firstUnit->isVisible());
    // The arguments are the step and the mode; the text differs between the modes as well as
    // between the steps.
    QCOMPARE(Wizard::FieldText(first->Form().instruction), Shown(PhCalibration::Instruction(1, 1)));
    // Watching: the live value and temperature, read into copies.
    QTRY_COMPARE(Value(first->Form().first), std::string("6.98"));
    QTRY_COMPARE(Value(first->Form().third), std::string("24.8"));
    QVERIFY(first->Form().first->isReadOnly());
    QCOMPARE(m_value->m_value, std::string("Нет данных"));
    // The status is not asked for while the page only watches; its polling belongs to the wait
    // after Next.
    QCOMPARE(m_link->ReadsOf("Rd.St"), 0);

    // Typed with a comma on purpose: the write checked at the end of this test must carry "4.01"
    // with a point.
    AdjustPoint(sheet, "4,01");
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<CStep2Page>());
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Шаг 3"));
    CPhStepPage* second = StepPage(sheet);
    QCOMPARE(Wizard::FieldText(second->Form().instruction), Shown(PhCalibration::Instruction(2, 1)));
    // The second point goes on showing its value while it waits.
    m_link->Answer("Rd.Rs", {"9.10"});
    QTRY_COMPARE(Value(second->Form().first), std::string("9.10"));
    // The field already shows 9.10, and the status stays at 16 after Next, so 9.17 can appear
    // while the page is held on this step. This is why AdjustPoint() is not used for the second
    // point.
    m_link->Answer("Rd.Rs", {"9.17"});
    QTest::keyClicks(second->Form().second, "9.18");
    m_link->Answer("Rd.St", {"16"});
    Click(sheet.ButtonOf(Button::Next));
    QTRY_COMPARE(Value(second->Form().first), std::string("9.17"));
    m_link->Answer("Rd.St", {"0"});
    QTRY_VERIFY(sheet.GetActivePage() == sheet.FindPage<CSavePHPage>());

    QCOMPARE(sheet.windowTitle(), QStringLiteral("Сохранение коэффициентов"));
    QCOMPARE(Text(sheet.ButtonOf(Button::Finish)), std::string("Сохранить"));
    QVERIFY(!sheet.IsReading());
    // Page 1 has already asked its question; clearing the boxes leaves only what the store brings
    // up.
    m_ui->ui.boxes.clear();
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    // The order counts: the lower and the upper point first, each under its own parameter, and
    // U.Apl last, when Finish is pressed.
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{{'w', "U.pHL", "float", "4.01", 2},
                                                      {'w', "U.pHH", "float", "9.18", 2},
                                                      {'w', "U.Apl", "float", "", 2}}));
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
    // The 1.02 is the link's answer to a read of U.Apl, the same parameter that was written to
    // store the result.
    QCOMPARE(m_ui->ui.boxes[0].text, std::string("Числовое значение отклонения крутизны водородной характеристики: 1.02"));
    QCOMPARE(m_link->countedReads, 0);
}

void PhWizardTest::oneOrpPointWithASetTemperature() {
    // Replaces the answer from init() before the sheet is opened. With a set temperature the page
    // shows the 20.0 of C.Tem and leaves Rd.Tm unread, as checked further down.
    m_link->Answer("tco.t", {"задаваемая"});
    CSheetPH& sheet = Open();
    ToFirstPoint(sheet, 1, 0);
    // ORP is kind 1 and one point is index 0: 2 * 1 + 0 = 2.
    QCOMPARE(sheet.Calibration().m_mode, 2);
    CPhStepPage* page = StepPage(sheet);
    QCOMPARE(Label(page->Form().firstLabel), std::string("Текущее значение ОВП, мВ:"));
    QCOMPARE(Label(page->Form().secondLabel), std::string("Введите значение ОВП буферного раствора, мВ:"));
    QCOMPARE(Value(page->Form().third), std::string("20.0"));
    QTRY_COMPARE(Value(page->Form().first), std::string("6.98"));
    AdjustPoint(sheet, "250");
    // One point: straight to the store.
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<CSavePHPage>());
    QCOMPARE(m_link->ReadsOf("Rd.Tm"), 0);
    m_ui->ui.boxes.clear();
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    QVERIFY(m_ui->ui.boxes.empty());  // no slope for ORP
    QCOMPARE(m_link->Writes(), (std::vector<Exchange>{{'w', "U.Rx1", "float", "250", 2}, {'w', "U.Apl", "float", "", 2}}));
    // The slope is read for pH only, so here U.Apl is written and never read back.
    QCOMPARE(m_link->ReadsOf("U.Apl"), 0);
    QCOMPARE(m_link->ReadsOf("p.Crd"), 2);
}

void PhWizardTest::aDeclinedCheckEndsTheWizard() {
    // Answers the question asked after the code is accepted.
    m_ui->ui.answers = {Mb::IdNo};
    CSheetPH& sheet = Open();
    QTest::keyClicks(sheet.FindPage<CCodePage>()->Form().code, kCode);
    Click(sheet.ButtonOf(Button::Next));
    QVERIFY(!sheet.isVisible());
    // Declining closes the sheet with the same result as a completed run, so the result alone does
    // not tell that a calibration took place.
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    QVERIFY(m_link->Writes().empty());
}

void PhWizardTest::aBufferValueThatIsNoNumberIsRefused() {
    CSheetPH& sheet = Open();
    ToFirstPoint(sheet, 0, 0);
    m_ui->ui.boxes.clear();
    // The field takes letters as they are typed; the value is judged when Next is pressed.
    QTest::keyClicks(StepPage(sheet)->Form().second, "abc");
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
    QCOMPARE(m_ui->ui.boxes[0].text, std::string("Введено некорректное значение!"));
    QCOMPARE(m_ui->ui.boxes[0].caption, std::string("Ошибка ввода"));
    QVERIFY(!sheet.IsWaiting());
    // A refused value leaves the page as it was: the live reading goes on, no wait begins, and the
    // engineer can correct the field and press Next again.
    QVERIFY(sheet.IsReading());
    QVERIFY(Shows(sheet, Button::Next));
    QVERIFY(m_link->Writes().empty());
}

void PhWizardTest::aPointThatTakesTooLongFailsAndPageOneRepeats() {
    CSheetPH& sheet = Open();
    ToFirstPoint(sheet, 0, 1);
    QTest::keyClicks(StepPage(sheet)->Form().second, "4.01");
    Click(sheet.ButtonOf(Button::Next));
    // The default status, 16, keeps the point unfinished; two reads show that the polling is
    // running before the clock is moved.
    QTRY_VERIFY(m_link->ReadsOf("Rd.St") >= 2);
    // 14999 ms is still within the limit and one more makes 15000, which is already too long. The
    // first check is forced through CheckTimers(); the second is left to the sheet's own timer.
    m_clock.Advance(14999ms);
    sheet.CheckTimers();
    QVERIFY(sheet.IsWaiting());
    m_clock.Advance(1ms);
    QTRY_VERIFY(sheet.GetActivePage() == sheet.FindPage<CErrorPage>());
    QCOMPARE(Wizard::FieldText(sheet.FindPage<CErrorPage>()->Form().message),
             std::string("Произошла ошибка при юстировке. Следует пересбросить питание прибора и провести юстировку "
                         "заново.\n\nДля того чтобы повторить операцию юстировки нажмите кнопку «Повторить»."));
    QVERIFY(!sheet.IsReading() && !sheet.IsWaiting());
    // The live value and the temperature have to be dropped together with the status, or they
    // would go on being read behind the error page.
    QVERIFY(sheet.Readings().empty());

    // Page 1 again asks only for the code and the choice; a new mode relabels the step page.
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.GetActiveIndex(), 0);
    auto* first = sheet.FindPage<CCodePage>();
    // Compared after Next to show that the check is not asked a second time. One press is enough
    // now, and the code is not typed again.
    const std::size_t boxes = m_ui->ui.boxes.size();
    first->Form().kindList->setCurrentIndex(1);
    first->Form().userKindList->setCurrentIndex(1);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<CStep1Page>());
    QCOMPARE(m_ui->ui.boxes.size(), boxes);
    // ORP with two points: 2 * 1 + 1 = 3.
    QCOMPARE(sheet.Calibration().m_mode, 3);
    // This page was filled with the pH labels on the first run, so the texts have to be set again
    // for the new mode and not just once.
    QCOMPARE(Label(StepPage(sheet)->Form().firstLabel), std::string("Текущее значение ОВП, мВ:"));
    QCOMPARE(Wizard::FieldText(StepPage(sheet)->Form().instruction), Shown(PhCalibration::Instruction(1, 3)));
}

void PhWizardTest::theDeviceAsksForARepeat() {
    CSheetPH& sheet = Open();
    ToFirstPoint(sheet, 0, 0);
    AdjustPoint(sheet, "7");
    // Set after AdjustPoint(), whose last status was 0. The status is read again after the store,
    // and 8 there is the device's request to repeat.
    m_link->Answer("Rd.St", {"8"});
    m_ui->ui.boxes.clear();
    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(sheet.isVisible());
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
    QCOMPARE(m_ui->ui.boxes[0].text, std::string("Пожалуйста, повторите операцию юстировки."));
    QCOMPARE(Text(sheet.ButtonOf(Button::Back)), std::string("Повторить"));
    QVERIFY(sheet.ButtonOf(Button::Finish)->isVisibleTo(&sheet));
    // With Finish disabled the same result cannot be stored again; the way on is Back, renamed
    // "Повторить", which leads to page 1 and gets its own text back there.
    QVERIFY(!sheet.ButtonOf(Button::Finish)->isEnabled());
    Click(sheet.ButtonOf(Button::Back));
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QCOMPARE(Text(sheet.ButtonOf(Button::Back)), std::string("< Назад"));
}

void PhWizardTest::aStoreTheDeviceDidNotTakeKeepsTheWizardOpen() {
    CSheetPH& sheet = Open();
    ToFirstPoint(sheet, 0, 0);
    AdjustPoint(sheet, "7");
    // No text is given for this failure, and the box is then expected to show the link's timeout
    // text.
    m_link->Fail('w', "U.Apl");
    m_ui->ui.boxes.clear();
    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(sheet.isVisible());
    QCOMPARE(sheet.GetActivePage(), sheet.FindPage<CSavePHPage>());
    QCOMPARE(m_ui->ui.boxes.size(), std::size_t{1});
    QCOMPARE(m_ui->ui.boxes[0].text, std::string(ScriptedLink::kTimeoutText));
    QCOMPARE(m_ui->ui.boxes[0].caption, std::string("Ошибка юстировки"));
    // The three reads are the 16, 16 and 0 that AdjustPoint() scripted.
    QCOMPARE(m_link->ReadsOf("Rd.St"), 3);  // only the point's: the status is not asked after a failed store
    // From here on the same write goes through, and Finish on the same page completes the wizard:
    // a failed store can be tried again without repeating the points.
    m_link->Fail('w', "U.Apl", "");
    Click(sheet.ButtonOf(Button::Finish));
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
}

void PhWizardTest::waitingKeepsTheSheetsSize() {
    CSheetPH& sheet = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    ToFirstPoint(sheet, 0, 0);
    // Noted on the point page and not on page 1, so that only the start of the wait can account
    // for a difference.
    const QSize shown = sheet.size();
    QTest::keyClicks(StepPage(sheet)->Form().second, "7");
    // Keeps the point unfinished, so the wait label is still there when the size is compared.
    m_link->Answer("Rd.St", {"16"});
    Click(sheet.ButtonOf(Button::Next));
    QVERIFY(sheet.WaitLabel()->isVisible());
    QTest::qWait(50);
    QCOMPARE(sheet.size(), shown);
}

void PhWizardTest::screenshot() {
    SCREENSHOT_FUNCTION();
    CSheetPH& sheet = Open();
    ToFirstPoint(sheet, 0, 1);
    // The temperature comes from a poll; waiting for it keeps "Нет данных" out of the picture.
    QTRY_COMPARE(Value(StepPage(sheet)->Form().third), std::string("24.8"));
    // Typed without pressing Next, so the picture shows the page watching the live values and not
    // waiting for the device.
    QTest::keyClicks(StepPage(sheet)->Form().second, "4,01");
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    Screenshot::Save(sheet, "wizard-ph");
}

QTEST_MAIN(PhWizardTest)
#include "PhWizardTest.moc"
