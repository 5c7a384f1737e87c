// The strain-gauge wizard driven by clicks and keys against a recording link on a four-channel module
// description (and a one-channel one): the first page revealing its lists, the factory steps to the store
// and a store the device reports failed, the user steps with the live voltage of the chosen channel, a
// typing error and points that give no scaling; the voltage thread runs exactly while a point page is shown.
#include "WizardPageTest.h"
#include "calibration/straingauge/CSheetSG.h"
#include "calibration/straingauge/StrainGaugeFactoryPages.h"
#include "calibration/straingauge/StrainGaugeFirstPage.h"
#include "calibration/straingauge/UserPages.h"
#include "calibration/wizard/AccessCode.h"
#include "devices/modules/InputModules.h"
#include "model/DescBranch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace WizardPages;
using CalibrationSG::CSheetSG;
using Button = CmySheet::Button;

namespace {

// The module is set up with this code and PastTheCode types the same one, so both sides change
// together.
constexpr const char* kCode = "258";

// Open hands one of these two functions to Module to build the device. The flag has to match the
// tree file chosen there: true goes with the four-channel tree, false with the one-channel tree.
std::unique_ptr<DeviceModelHooks> FourChannels(DocumentAccess* d) { return std::make_unique<BaseDevice::CQVI11>(true, d); }
std::unique_ptr<DeviceModelHooks> OneChannel(DocumentAccess* d) { return std::make_unique<BaseDevice::CQVI11>(false, d); }

}  // namespace

// Each test calls Open first, which builds the module and the sheet the helpers work on. The
// helpers check nothing themselves: without Open, First and PastTheCode would go through a null
// sheet.
class StrainGaugeWizardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstPageRevealsItsLists();
    void factoryCalibrationFromCodeToStore();
    void aFailedCalibrationKeepsTheStorePage();
    void userCalibrationWithTheLiveVoltage();
    void typingErrorsAndPointsWithoutScalingAreRefused();
    void aOneChannelModuleShowsNoChannels();
    void closingStopsTheVoltageThread();
    void screenshot();

private:
    CSheetSG& Open(bool fourChannels = true);
    CalibrationSG::CPage1MI& First() { return *m_sheet->FindPage<CalibrationSG::CPage1MI>(); }
    // The code typed and Next pressed: the kinds are shown, the user calibration chosen.
    void PastTheCode();
    QLineEdit* Field(int id) { return ActiveValues().Field(id); }
    // The static_cast checks nothing, so call this, and Field with it, only while one of the two
    // point pages is active. The reference belongs to that page, which is why the tests ask again
    // after each Next.
    const Wizard::ValuesForm& ActiveValues() {
        return static_cast<CalibrationSG::CUserMinPage*>(m_sheet->GetActivePage())->Form();
    }

    // Declared before the sheet and so destroyed after it, because the sheet is built on this
    // module's environment and model.
    std::unique_ptr<Module> m_module;
    std::unique_ptr<CSheetSG> m_sheet;
    // The waits the sheet asked for, in order. They are noted here instead of being slept through.
    std::vector<std::chrono::milliseconds> m_waits;
};

void StrainGaugeWizardTest::init() { m_waits.clear(); }

void StrainGaugeWizardTest::cleanup() {
    // The sheet goes first: it still works on the module's environment and model, and its voltage
    // thread may be running if a test ended early.
    m_sheet.reset();
    m_module.reset();
}

// Call it once per test. A second call would replace the module while the earlier sheet still
// refers to it.
CSheetSG& StrainGaugeWizardTest::Open(bool fourChannels) {
    m_module = std::make_unique<Module>(fourChannels ? "strain-gauge-4.tree" : "strain-gauge-1.tree",
                                        fourChannels ? FourChannels : OneChannel, Wizard::kStrainGaugeAccessCode.name, kCode);
    // The last argument stands in for the real wait: it stores the duration and returns at once,
    // so the factory steps run without delay.
    m_sheet = std::make_unique<CSheetSG>(m_module->Environment(), m_module->Model(), nullptr,
                                         [this](std::chrono::milliseconds d) { m_waits.push_back(d); });
    m_sheet->show();
    return *m_sheet;
}

// The keys are added to what the field already holds, so clear it first if something was typed
// before.
void StrainGaugeWizardTest::PastTheCode() {
    QTest::keyClicks(First().Form().code, kCode);
    Click(m_sheet->ButtonOf(Button::Next));
}

void StrainGaugeWizardTest::firstPageRevealsItsLists() {
    CSheetSG& sheet = Open();
    QVERIFY(m_module->Loaded());
    const Wizard::CodeForm& form = First().Form();
    QCOMPARE(Title(sheet), std::string("Шаг 1"));
    QCOMPARE(WizardTest::Text(sheet.ButtonOf(Button::Next)), std::string("Продолжить"));
    QVERIFY(!sheet.ButtonOf(Button::Back)->isEnabled());
    QCOMPARE(form.code->echoMode(), QLineEdit::Password);
    for (QWidget* hidden : {static_cast<QWidget*>(form.kindList), static_cast<QWidget*>(form.userKindList),
                            static_cast<QWidget*>(form.sensitivityList)})
        QVERIFY(!hidden->isVisible());

    // One digit off the right code: the message appears and the lists stay hidden.
    QTest::keyClicks(form.code, "259");
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(BoxTexts(m_module->ui), std::vector<std::string>{"Код доступа не верен!"});
    QVERIFY(!form.kindList->isVisible());

    // Without this the field would hold "259258" and the right code would be refused too.
    form.code->clear();
    PastTheCode();
    // The first Next with the right code does not turn the page; it shows the lists on the same
    // one. A further Next leaves the page.
    QCOMPARE(Title(sheet), std::string("Шаг 1"));
    QVERIFY(form.kindList->isVisible());
    QCOMPARE(form.kindList->currentText(), QString::fromUtf8("пользовательская"));
    QCOMPARE(form.kindLabel->text(), QString::fromUtf8("Выберите тип юстировки:"));
    QVERIFY(form.userKindList->isVisible());
    QCOMPARE(form.userKindList->count(), 4);
    QCOMPARE(form.userKindList->itemText(3), QString::fromUtf8("Канал №4"));
    QVERIFY(!form.sensitivityList->isVisible());

    // Entry 0 is the factory calibration and entry 1 the user one. The sensitivity list belongs to
    // the factory kind and shows and hides with it.
    Choose(form.kindList, 0);
    QVERIFY(form.sensitivityList->isVisible());
    QCOMPARE(form.sensitivityList->itemText(1), QString::fromUtf8("1 мВ/В (-7.5..+7.5 мВ)"));
    // Factory without a channel chosen: the user calibration is chosen again.
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(form.kindList->currentIndex(), 1);
    QVERIFY(!form.sensitivityList->isVisible());
    // Nothing has gone to the device so far: neither the code check nor the choices on this page
    // make an exchange.
    QVERIFY(m_module->link.Exchanges().empty());
}

void StrainGaugeWizardTest::factoryCalibrationFromCodeToStore() {
    CSheetSG& sheet = Open();
    const Wizard::CodeForm& form = First().Form();
    PastTheCode();
    Choose(form.kindList, 0);
    // List positions count from zero: entry 2 is channel 3 and appears as index 2 in the writes
    // below. Entry 4 of the sensitivities 0.5, 1, 2, 4, 8 is 8 мВ/В.
    Choose(form.userKindList, 2);
    Choose(form.sensitivityList, 4);
    Click(sheet.ButtonOf(Button::Next));

    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    const auto& low = static_cast<CalibrationSG::CMinPage*>(sheet.GetActivePage())->Form();
    QVERIFY(low.instruction->toPlainText().startsWith(
        QString::fromUtf8("1) Подайте на вход прибора значение напряжения -70 мВ, соответствующее")));
    // The factory page shares the form with the user pages but leaves the value field hidden: the
    // operator applies a given voltage and types nothing.
    QVERIFY(!low.value->isVisible());
    QVERIFY(sheet.ButtonOf(Button::Back)->isEnabled());
    Click(sheet.ButtonOf(Button::Next));
    // By the time step 3 shows, the sheet has asked for a single wait of 400 ms.
    QCOMPARE(m_waits, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(400)}));
    QCOMPARE(Title(sheet), std::string("Шаг 3"));
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 4"));
    QCOMPARE(WizardTest::Text(sheet.ButtonOf(Button::Finish)), std::string("Сохранить"));
    // Has to be set before Finish, whose outcome depends on this status: "0" lets the sheet close,
    // while the next test answers "0x100" and gets an error.
    m_module->link.Answer("Rd.St", {"0"});
    Click(sheet.ButtonOf(Button::Finish));

    QTRY_VERIFY(!sheet.isVisible());
    QCOMPARE(sheet.result(), CmySheet::kFinishResult);
    std::vector<std::string> writes;
    // Writes one line as name:index=value, with -1 for a write that has no index.
    for (const auto& w : m_module->link.Writes()) writes.push_back(w.name + ":" + std::to_string(w.index.value_or(-1)) + "=" + w.value);
    // The order matters as much as the values: the sensitivity first, then the two points, all for
    // index 2, and the store last, without a channel index.
    QCOMPARE(writes, (std::vector<std::string>{"Sens:2=8 мВ/В", "zU.Sh:2=", "zU.Sc:2=", "U.Apl:-1="}));
    QVERIFY(m_module->ui.boxes.empty());
}

void StrainGaugeWizardTest::aFailedCalibrationKeepsTheStorePage() {
    CSheetSG& sheet = Open();
    PastTheCode();
    Choose(First().Form().kindList, 0);
    Choose(First().Form().userKindList, 0);
    Choose(First().Form().sensitivityList, 0);
    // Three presses lead from step 1 through both points to the store page.
    for (int step = 0; step < 3; ++step) Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 4"));

    // A store the device does not take is told, and Finish stays to try again.
    m_module->link.Fail('w', "U.Apl", RecordingLink::kRefused);
    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(sheet.isVisible());
    QCOMPARE(BoxTexts(m_module->ui),
             std::vector<std::string>{"Юстировочные коэффициенты не сохранены в приборе: Прибор отверг запрос"});
    QVERIFY(sheet.ButtonOf(Button::Finish)->isEnabled());

    m_module->link.Clear(true);
    // This time the store itself is taken, and it is the status read afterwards that reports the
    // failure. The outcome differs from a refused write: Finish is disabled and Back turns into
    // the repeat button.
    m_module->link.Answer("Rd.St", {"0x100"});
    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(sheet.isVisible());
    QCOMPARE(m_module->ui.boxes.back().text, std::string("Ошибка калибровки!"));
    QCOMPARE(WizardTest::Text(sheet.ButtonOf(Button::Back)), std::string("Повторить"));
    QVERIFY(sheet.ButtonOf(Button::Back)->isEnabled());
    QVERIFY(!sheet.ButtonOf(Button::Finish)->isEnabled());

    Click(sheet.ButtonOf(Button::Back));
    // Repeating starts over at step 1 and not at the page before. The code and the choices are
    // still in place, so one Next is enough to reach step 2, where Back has its usual caption
    // again.
    QCOMPARE(Title(sheet), std::string("Шаг 1"));
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    QCOMPARE(WizardTest::Text(sheet.ButtonOf(Button::Back)), std::string("< Назад"));
}

void StrainGaugeWizardTest::userCalibrationWithTheLiveVoltage() {
    CSheetSG& sheet = Open();
    RecordingLink& link = m_module->link;
    // The limits, the sensitivity and the voltage are prepared before the pages open, as the first
    // point page already shows them.
    link.Answer("v.min", {"0"});
    link.Answer("v.max", {"50"});
    link.Answer("Sens", {"4 мВ/В"});
    link.Answer("Rd.fV", {"0.5"});
    PastTheCode();
    Choose(First().Form().userKindList, 1);
    Click(sheet.ButtonOf(Button::Next));

    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    QVERIFY(sheet.IsVoltageThreadRunning());
    QVERIFY(ActiveValues().instruction->toPlainText().endsWith(
        QString::fromUtf8("Текущая чувствительность: 4 мВ/В\nДиапазон: -35..+35 мВ")));
    QCOMPARE(ActiveValues().firstLabel->text(), QString::fromUtf8("Меньшее значение физической величины:"));
    // The lower point is offered at 0 percent with v.min as its value. Values show three decimals
    // and the voltage four, so 0.5 appears as 0.5000.
    QCOMPARE(Field(1353)->text(), QStringLiteral("0"));
    QCOMPARE(Field(1354)->text(), QStringLiteral("0.000"));
    // The voltage comes from its own thread and reaches the field later, so it is waited for.
    // Pressing Next before that would leave the point without a reading.
    QTRY_COMPARE(Field(1355)->text(), QStringLiteral("0.5000"));
    Click(sheet.ButtonOf(Button::Next));

    QCOMPARE(Title(sheet), std::string("Шаг 3"));
    // The upper point is offered at 100 percent with v.max, 50.
    QCOMPARE(Field(1353)->text(), QStringLiteral("100"));
    QCOMPARE(Field(1354)->text(), QStringLiteral("50.000"));
    link.Answer("Rd.fV", {"10.5"});
    QTRY_COMPARE(Field(1355)->text(), QStringLiteral("10.5000"));
    // A failed read shows no data; the voltage shown last is the one used.
    link.Fail('r', "Rd.fV", RecordingLink::kTimeout);
    QTRY_COMPARE(Field(1355)->text(), QString::fromUtf8("Нет данных"));
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 4"));
    // The store page shows no voltage, so the thread has to have ended when the page changes.
    QVERIFY(!sheet.IsVoltageThreadRunning());

    link.Clear();
    link.Answer("Rd.St", {"0"});
    Click(sheet.ButtonOf(Button::Finish));
    QTRY_VERIFY(!sheet.isVisible());
    std::vector<std::string> writes;
    for (const auto& w : link.Writes()) writes.push_back(w.name + ":" + std::to_string(w.index.value_or(-1)) + "=" + w.value);
    // Voltages 0.5 and 10.5 go out for index 1, channel 2, then the store, and the limits after
    // it. With the points at 0 and 100 percent the limits equal the values given, 0 and 50. That
    // 10.5 is written shows the failed read did not replace the last good voltage.
    QCOMPARE(writes, (std::vector<std::string>{"zu.fn:1=0.500000", "zu.fx:1=10.500000", "U.Apl:-1=",
                                               "v.min:1=0.000000", "v.max:1=50.000000"}));
    QCOMPARE(m_module->document.initCommands, 1);
}

void StrainGaugeWizardTest::typingErrorsAndPointsWithoutScalingAreRefused() {
    CSheetSG& sheet = Open();
    // The same voltage serves both points. What makes them unusable below is the percentage typed
    // twice.
    m_module->link.Answer("Rd.fV", {"1.25"});
    PastTheCode();
    Choose(First().Form().userKindList, 0);
    Click(sheet.ButtonOf(Button::Next));
    QTRY_COMPARE(Field(1355)->text(), QStringLiteral("1.2500"));

    Field(1353)->setText(QString());
    QTest::keyClicks(Field(1353), "50");
    // The percentage is filled in and the value left empty, so the message has to name just the
    // value, and the page must not turn.
    Field(1354)->clear();
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    QCOMPARE(m_module->ui.boxes.back().text,
             std::string("Неверно введены следующие данные:\r\n - значение величины в единицах."));

    // A decimal comma is accepted as well as a point: "2,5" lets the page turn.
    QTest::keyClicks(Field(1354), "2,5");
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 3"));
    // The field is offered with 100; typing without clearing it would give 10050.
    Field(1353)->clear();
    QTest::keyClicks(Field(1353), "50");
    QTRY_COMPARE(Field(1355)->text(), QStringLiteral("1.2500"));
    Click(sheet.ButtonOf(Button::Next));
    m_module->link.Clear();
    // Each point is valid by itself, so the pages let both through and the clash shows at Finish.
    // Two values at 50 percent give no slope, as 50 - 50 = 0 would be the divisor, and the limits
    // at 0 and 100 percent cannot be found.
    Click(sheet.ButtonOf(Button::Finish));

    QVERIFY(sheet.isVisible());
    // The sheet goes back to the first of the two points so that they can be typed again, and no
    // write has reached the device.
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    QVERIFY(QString::fromStdString(m_module->ui.boxes.back().text).startsWith(
        QString::fromUtf8("Меньшее и большее значения физической величины заданы при одном и том же проценте")));
    QVERIFY(m_module->link.Writes().empty());
}

void StrainGaugeWizardTest::aOneChannelModuleShowsNoChannels() {
    CSheetSG& sheet = Open(false);
    PastTheCode();
    QVERIFY(First().Form().kindList->isVisible());
    QVERIFY(!First().Form().userKindList->isVisible());
    // Choosing the factory kind shows the sensitivities but must not bring up the channel list.
    // Next then goes on without a channel, which on four channels is refused.
    Choose(First().Form().kindList, 0);
    QVERIFY(!First().Form().userKindList->isVisible());
    Choose(First().Form().sensitivityList, 6);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    // With one channel the write carries no index. Entry 6 of the sensitivities, counted from
    // zero, is 32 мВ/В.
    QCOMPARE(m_module->link.Writes().front(), Written("Sens", std::nullopt,
                                                      "0.5 мВ/В:1 мВ/В:2 мВ/В:4 мВ/В:8 мВ/В:16 мВ/В:32 мВ/В:64 мВ/В",
                                                      "32 мВ/В", 1));
}

void StrainGaugeWizardTest::closingStopsTheVoltageThread() {
    CSheetSG& sheet = Open();
    m_module->link.Answer("Rd.fV", {"3"});
    PastTheCode();
    Choose(First().Form().userKindList, 3);
    Click(sheet.ButtonOf(Button::Next));
    // At least one reading has to arrive first, or the test could pass with a thread that never
    // read anything.
    QTRY_COMPARE(Field(1355)->text(), QStringLiteral("3.0000"));
    QVERIFY(sheet.IsVoltageThreadRunning());
    Click(sheet.ButtonOf(Button::Cancel));
    QVERIFY(!sheet.isVisible());
    QVERIFY(!sheet.IsVoltageThreadRunning());
    // Counted after the sheet is closed. A thread still reading would raise the number during the
    // 250 ms that follow.
    const std::size_t reads = m_module->link.Count('r', "Rd.fV");
    QTest::qWait(250);
    QCOMPARE(static_cast<std::size_t>(m_module->link.Count('r', "Rd.fV")), reads);
    // The voltage of channel 4 was read on copies: the tree's parameter is left to the polling.
    QCOMPARE(m_module->document.ScannersTree()->FindParameter("Rd.fV", 3)->m_value, std::string("Нет данных"));
}

void StrainGaugeWizardTest::screenshot() {
    SCREENSHOT_FUNCTION();
    CSheetSG& sheet = Open();
    m_module->link.Answer("Sens", {"2 мВ/В"});
    m_module->link.Answer("v.min", {"12.5"});
    m_module->link.Answer("Rd.fV", {"-3.2516"});
    PastTheCode();
    Choose(First().Form().userKindList, 1);
    Click(sheet.ButtonOf(Button::Next));
    // The picture is taken after the voltage has arrived, so that the field is filled in.
    QTRY_COMPARE(Field(1355)->text(), QStringLiteral("-3.2516"));
    // At least 640 by 420, and larger if the contents ask for it. The short wait below lets the
    // new layout be drawn before the picture is saved.
    sheet.resize(sheet.sizeHint().expandedTo(QSize(640, 420)));
    QTest::qWait(50);
    Screenshot::Save(sheet, "strain-gauge-wizard");
}

QTEST_MAIN(StrainGaugeWizardTest)
#include "StrainGaugeWizardTest.moc"
