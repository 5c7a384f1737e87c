// Every calibration wizard walked by clicks and keys on a real line: opened by its module model's calibrate
// operation, on the document's device link with its port on a pseudo-terminal, where a libmodbus slave
// plays the module. Each walk checks what reached the device, in order; the slave's frame log of each walk
// lands in <build>/wizard-walks/<walk>.log and a picture of each page in <build>/screenshots/walk-*.png.
// Beside the walks, what only the line shows: a buffer value or a command the device refuses, and a voltage
// still on the line when its page is left.
#include "ModuleOnLine.h"
#include "WizardPageTest.h"
#include "calibration/WizardLauncher.h"
#include "calibration/inductance/CUserTablePage.h"
#include "calibration/inductance/InductanceFirstPage.h"
#include "calibration/meter/CSheetQVM.h"
#include "calibration/meter/MeterPages.h"
#include "calibration/ph/CSheetPH.h"
#include "calibration/ph/PhPages.h"
#include "calibration/straingauge/CSheetSG.h"
#include "calibration/straingauge/StrainGaugeFirstPage.h"
#include "calibration/straingauge/UserPages.h"
#include "calibration/wizard/CCodeBasePage.h"
#include "calibration/wizard/COffsetPage.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/MeterModels.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"
#include "model/SettingsStore.h"

#include <QApplication>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

using WizardTest::Button;
using WizardPages::Choose;
using WizardPages::Title;
using WizardPages::TypeCell;
using Request = ModuleSlave::Request;
using Requests = std::vector<Request>;
using Words = std::vector<std::uint16_t>;
using myClass::CPointsTableCtrl;

Words F(float value) { return ModuleSlave::FloatRegisters(value); }
Request WriteOne(std::uint16_t value) { return {6, 0, 1, {value}}; }
Request WriteFloat(float value, int address = 0) { return {16, address, 2, F(value)}; }

template <class Model>
ModuleOnLine::Make Made() {
    return [](DocumentAccess* d) { return std::make_unique<Model>(d); };
}
ModuleOnLine::Make StrainGauge() {
    return [](DocumentAccess* d) { return std::make_unique<BaseDevice::CQVI11>(false, d); };
}

// The wizard a model asks for, opened as the application opens it, on the module's line.
class WalkUi : public RecordingUserInterface {
public:
    int OpenWizard(const WizardRequest& request) override {
        return environment ? Calibration::RunWizard(request, *environment, nullptr) : kDialogNotShown;
    }
    std::optional<::Wizard::Environment> environment;
};

// On a display with ZEF_WALK_THROUGH_DISPLAY set, a walk's clicks and typing go through the display's own
// input (xdotool moves the pointer, clicks and types), as a person's would; else QTest delivers them.
bool ThroughDisplay() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("ZEF_WALK_THROUGH_DISPLAY");
}

bool Xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

void PointerClick(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    QVERIFY(Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
}

// A click on a button that is shown and enabled.
void Click(QPushButton* button) {
    QVERIFY2(button->isVisibleTo(button->window()) && button->isEnabled(), qPrintable(button->text()));
    if (!ThroughDisplay()) return QTest::mouseClick(button, Qt::LeftButton);
    QSignalSpy clicked(button, &QPushButton::clicked);
    PointerClick(button);
    QVERIFY2(clicked.wait(3000), qPrintable(button->text()));
}

// Types `text` into the field, in place of what it held.
void Type(QLineEdit* field, const char* text) {
    if (!ThroughDisplay()) {
        field->selectAll();
        return QTest::keyClicks(field, text);
    }
    PointerClick(field);
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(Xdotool({"key", "ctrl+a", "BackSpace"}));
    QVERIFY(Xdotool({"type", "--delay", "20", QString::fromUtf8(text)}));
    QTRY_COMPARE(field->text(), QString::fromUtf8(text));
}

// The test function, with the data row's tag.
QString WalkName() {
    const QString function = QString::fromUtf8(QTest::currentTestFunction());
    return QTest::currentDataTag() ? function + QStringLiteral("-") + QString::fromUtf8(QTest::currentDataTag()) : function;
}

template <class Page>
Page& Active(CmySheet& sheet) {
    return *dynamic_cast<Page*>(sheet.GetActivePage());
}

}  // namespace

class WizardsOnLineTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offsetSlopeWalk();
    void meterWalk_data();
    void meterWalk();
    void phWalk();
    void aRefusedBufferValueIsToldAndThePointWaitsForNothing();
    void strainGaugeFactoryWalk();
    void strainGaugeUserWalk();
    void aVoltageStillOnTheLineNeverReachesTheNextPoint();
    void inductanceFactoryWalk();
    void inductanceTableWalks();
    void aRefusedMeasuringCommandIsToldAsARefusal_data();
    void aRefusedMeasuringCommandIsToldAsARefusal();

private:
    ModuleOnLine& Plug(const char* fixture, ModuleOnLine::Make make);
    // Runs `walk` on the wizard once the model's calibrate operation has it up; a walk that returns early
    // (a failed check) leaves the wizard open, and it is cancelled then. The calibrate operation's result.
    int Walk(const std::function<void(CmySheet&)>& walk);
    // A picture of the sheet as it is now, when walks are pictured (ZEF_WALK_PICTURES set).
    void Picture(CmySheet& sheet, const char* name);
    std::vector<std::string> BoxTexts() const;
    // From the strain-gauge wizard's code to its lower point, whose voltage shows.
    CalibrationSG::CUserMinPage& ToLowerPoint(CmySheet& sheet);
    std::string LastBox() const { return m_ui->boxes.empty() ? std::string() : m_ui->boxes.back().text; }

    std::unique_ptr<WalkUi> m_ui;
    std::unique_ptr<MemorySettingsStore> m_settings;
    std::unique_ptr<ModuleOnLine> m_module;
    int m_pictures = 0;
};

void WizardsOnLineTest::init() {
    m_ui = std::make_unique<WalkUi>();
    // No access code in the settings: each wizard opens with its default.
    m_settings = std::make_unique<MemorySettingsStore>();
    AppContext::Instance().SetUi(m_ui.get());
    AppContext::Instance().SetSettings(m_settings.get());
    m_pictures = 0;
}

void WizardsOnLineTest::cleanup() {
    if (m_module) {
        const QDir logs(QStringLiteral(ZEF_BUILD_DIR "/wizard-walks"));
        logs.mkpath(".");
        const QString name = WalkName();
        QFile::remove(logs.filePath(name + ".log"));
        m_module->slave.SaveLog(logs.filePath(name + ".log").toStdString());
    }
    m_module.reset();
    AppContext::Instance().SetUi(nullptr);
    AppContext::Instance().SetSettings(nullptr);
    m_settings.reset();
    m_ui.reset();
}

ModuleOnLine& WizardsOnLineTest::Plug(const char* fixture, ModuleOnLine::Make make) {
    m_module = std::make_unique<ModuleOnLine>(fixture, std::move(make));
    m_ui->environment.emplace(m_module->Environment());
    return *m_module;
}

int WizardsOnLineTest::Walk(const std::function<void(CmySheet&)>& walk) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, walk] {
        auto* sheet = qobject_cast<CmySheet*>(QApplication::activeModalWidget());
        if (!sheet) return;
        poll->stop();
        poll->deleteLater();
        walk(*sheet);
        if (sheet->isVisible()) sheet->reject();
    });
    poll->start(5);
    return m_module->Model()->Calibrate();
}

void WizardsOnLineTest::Picture(CmySheet& sheet, const char* name) {
    if (qEnvironmentVariableIsEmpty("ZEF_WALK_PICTURES")) return;
    QTest::qWait(150);
    const QString file = QStringLiteral("walk-%1-%2-%3")
                             .arg(WalkName())
                             .arg(++m_pictures, 2, 10, QLatin1Char('0'))
                             .arg(QString::fromUtf8(name));
    // On a display the window as the display shows it; offscreen the sheet's own rendering.
    const bool display = QGuiApplication::platformName() == QLatin1String("xcb");
    Screenshot::Save(display ? sheet.screen()->grabWindow(sheet.winId()) : sheet.grab(), file);
}

std::vector<std::string> WizardsOnLineTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : m_ui->boxes) texts.push_back(b.text);
    return texts;
}

// ---- the offset/slope wizard ----

void WizardsOnLineTest::offsetSlopeWalk() {
    ModuleOnLine& module = Plug("offset-slope.tree", Made<BaseDevice::CQVI03>());
    QVERIFY(module.Ready());
    const int result = Walk([&](CmySheet& sheet) {
        auto& first = Active<CCodeBasePage>(sheet);
        Picture(sheet, "code");
        Type(first.Form().code, "706");
        Click(sheet.ButtonOf(Button::Next));
        Choose(first.Form().kindList, 0);
        Picture(sheet, "kind");
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 2"));
        Type(Active<COffsetPage>(sheet).Form().value, "12,5");
        Picture(sheet, "reference");
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(WizardTest::Text(sheet.ButtonOf(Button::Finish)), std::string("Завершена"));
        Picture(sheet, "written");
        Click(sheet.ButtonOf(Button::Finish));
    });
    QCOMPARE(result, CmySheet::kFinishResult);
    QCOMPARE(module.slave.Writes(), (Requests{WriteOne(0), WriteFloat(12.5f, 0x34)}));
    QCOMPARE(BoxTexts(), std::vector<std::string>{});
}

// ---- the meter wizard ----

void WizardsOnLineTest::meterWalk_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<int>>("doneWords");
    QTest::newRow("QVM-01") << 3 << QList<int>{0x02, 0x04, 0x10};
    QTest::newRow("QVM-02") << 4 << QList<int>{0x02, 0x04, 0x40, 0x80};
}

void WizardsOnLineTest::meterWalk() {
    QFETCH(int, steps);
    QFETCH(QList<int>, doneWords);
    ModuleOnLine& module = Plug("meter.tree", steps == 4 ? Made<BaseDevice::CQVM02>() : Made<BaseDevice::CQVM01>());
    QVERIFY(module.Ready());
    // The calibration points the step texts name, read from the meter: upper 230 V 5 A, lower 57.5 V 1 A
    // (the model happens to read each current before its voltage).
    module.slave.AnswerReads(0, 2, {F(5.0f), F(230.0f), F(1.0f), F(57.5f)});
    const int result = Walk([&](CmySheet& sheet) {
        auto& meter = static_cast<CalibrationQVM::CSheetQVM&>(sheet);
        for (int step = 1; step <= steps; ++step) {
            QCOMPARE(sheet.GetActiveIndex(), step - 1);
            // The meter works on the step for a few polls, then reports it done.
            module.slave.AnswerReads(0, 1, {{0}, {0}, {static_cast<std::uint16_t>(doneWords[step - 1])}});
            // The three-phase meter names the points it reads from the device (its voltage and current in
            // either order: both lie at register 0 here).
            if (steps == 4 && step <= 2) {
                const QString text = QString::fromStdString(
                    Wizard::FieldText(Active<CalibrationQVM::CMeterStepPage>(sheet).Form().instruction));
                for (const char* point : step == 1 ? std::vector{"230.000", "5.000"} : std::vector{"57.500", "1.000"})
                    QVERIFY2(text.contains(QString::fromUtf8(point)), qPrintable(text));
            }
            Click(sheet.ButtonOf(Button::Next));
            QVERIFY(meter.IsWaiting());
            Picture(sheet, "waiting");
            QTRY_COMPARE_WITH_TIMEOUT(sheet.GetActiveIndex(), step, 10000);
            QVERIFY(!meter.IsWaiting());
        }
        QCOMPARE(Title(sheet), std::string("Завершение калибровки"));
        Picture(sheet, "end");
        Click(sheet.ButtonOf(Button::Finish));
    });
    QCOMPARE(result, CmySheet::kFinishResult);
    // The mode code, then only polls of the mode word, each of one register.
    QCOMPARE(module.slave.Writes(), (Requests{WriteOne(256)}));
    // Besides the three-phase meter's four points, each read is a poll of the mode word in one register.
    int polls = 0;
    int points = 0;
    for (const Request& r : module.slave.Requests()) {
        polls += r == Request{3, 0, 1, {}};
        points += r == Request{3, 0, 2, {}};
    }
    QVERIFY(polls >= 3 * steps);
    QCOMPARE(points, steps == 4 ? 4 : 0);
    QCOMPARE(module.slave.Requests().size(), std::size_t(polls + points + 1));
}

// ---- the pH wizard ----

void WizardsOnLineTest::phWalk() {
    ModuleOnLine& module = Plug("ph.tree", Made<BaseDevice::CQVI09>());
    QVERIFY(module.Ready());
    // Temperature measured by a Pt100; the electrode pair's point at -25 mV, pH 7.
    module.slave.AnswerReads(0, 1, {{0}});
    module.slave.AnswerReads(0xE, 2, {F(-25.0f)});
    module.slave.AnswerReads(0, 2, {F(7.0f)});
    const int result = Walk([&](CmySheet& sheet) {
        auto& ph = static_cast<CalibrationPH::CSheetPH&>(sheet);
        auto& first = Active<CalibrationPH::CCodePage>(sheet);
        Type(first.Form().code, "582");
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(LastBox(),
                 std::string("Тип датчика температуры: Pt100\nКоордината изопотенциальной точки E: -25.000\n"
                             "Координата изопотенциальной точки pH: 7.000\n\nУказанные параметры верны?"));
        Picture(sheet, "mode");
        Click(sheet.ButtonOf(Button::Next));

        const float buffers[] = {4.01f, 9.18f};
        const char* typed[] = {"4,01", "9.18"};
        for (int point = 0; point < 2; ++point) {
            QCOMPARE(Title(sheet), std::string(point == 0 ? "Шаг 2" : "Шаг 3"));
            auto& page = Active<CalibrationPH::CPhStepPage>(sheet);
            // The value and the temperature, polled in turn.
            module.slave.AnswerReads(0, 2, {F(buffers[point] + 0.02f), F(24.8f)}, true);
            QTRY_COMPARE(page.Form().first->text(), QString::number(buffers[point] + 0.02f, 'f', 3));
            QTRY_COMPARE(page.Form().third->text(), QStringLiteral("24.800"));
            Type(page.Form().second, typed[point]);
            Picture(sheet, "point");
            // The device works on the point for two polls of its status word.
            module.slave.AnswerReads(0, 1, {{0x10}, {0x10}, {0}});
            const std::size_t before = module.slave.Writes().size();
            Click(sheet.ButtonOf(Button::Next));
            QVERIFY(ph.IsWaiting());
            QCOMPARE(module.slave.Writes().size(), before + 1);
            QCOMPARE(module.slave.Writes().back(), WriteFloat(buffers[point]));
            QTRY_VERIFY(!ph.IsWaiting());
        }
        QCOMPARE(Title(sheet), std::string("Сохранение коэффициентов"));
        module.slave.AnswerReads(0, 2, {F(1.02f)});
        Picture(sheet, "store");
        Click(sheet.ButtonOf(Button::Finish));
    });
    QCOMPARE(result, CmySheet::kFinishResult);
    const Requests writes = module.slave.Writes();
    QCOMPARE(writes, (Requests{WriteFloat(4.01f), WriteFloat(9.18f), WriteFloat(0.0f)}));
    QCOMPARE(LastBox(), std::string("Числовое значение отклонения крутизны водородной характеристики: 1.02"));
}

void WizardsOnLineTest::aRefusedBufferValueIsToldAndThePointWaitsForNothing() {
    ModuleOnLine& module = Plug("ph.tree", Made<BaseDevice::CQVI09>());
    QVERIFY(module.Ready());
    module.slave.AnswerReads(0, 1, {{0}});
    module.slave.AnswerReads(0, 2, {F(4.0f)});
    Walk([&](CmySheet& sheet) {
        auto& ph = static_cast<CalibrationPH::CSheetPH&>(sheet);
        Type(Active<CalibrationPH::CCodePage>(sheet).Form().code, "582");
        Click(sheet.ButtonOf(Button::Next));
        Click(sheet.ButtonOf(Button::Next));
        auto& page = Active<CalibrationPH::CPhStepPage>(sheet);
        Type(page.Form().second, "4.01");
        module.slave.Refuse(16, 0);
        m_ui->boxes.clear();
        Click(sheet.ButtonOf(Button::Next));
        // Told; the page goes on watching instead of waiting for a point the device never got.
        QCOMPARE(m_ui->boxes.size(), std::size_t{1});
        QCOMPARE(m_ui->boxes[0].caption, std::string("Ошибка юстировки"));
        QTest::qWait(600);
        QCOMPARE(Title(sheet), std::string("Шаг 2"));
        QVERIFY(!ph.IsWaiting());
        QVERIFY(WizardTest::Shows(sheet, Button::Next));
        QVERIFY(WizardTest::Shows(sheet, Button::Back));
        QVERIFY(ph.IsReading());
        // Accepted the next time, the point is adjusted.
        module.slave.Refuse(16, 0, false);
        module.slave.AnswerReads(0, 1, {{0x10}, {0}});
        Click(sheet.ButtonOf(Button::Next));
        QTRY_COMPARE(Title(sheet), std::string("Шаг 3"));
    });
    QCOMPARE(module.slave.Writes(), (Requests{WriteFloat(4.01f), WriteFloat(4.01f)}));
}

// ---- the strain-gauge wizard ----

void WizardsOnLineTest::strainGaugeFactoryWalk() {
    ModuleOnLine& module = Plug("strain-gauge-1.tree", StrainGauge());
    QVERIFY(module.Ready());
    module.slave.AnswerReads(0, 1, {{0}});
    const int result = Walk([&](CmySheet& sheet) {
        auto& first = Active<CalibrationSG::CPage1MI>(sheet);
        Type(first.Form().code, "258");
        Click(sheet.ButtonOf(Button::Next));
        Choose(first.Form().kindList, 0);
        Choose(first.Form().sensitivityList, 2);
        Picture(sheet, "kind");
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 2"));
        Picture(sheet, "low-end");
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 3"));
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 4"));
        Picture(sheet, "store");
        Click(sheet.ButtonOf(Button::Finish));
    });
    QCOMPARE(result, CmySheet::kFinishResult);
    // The sensitivity, both ends, the store.
    QCOMPARE(module.slave.Writes(), (Requests{WriteOne(2), WriteOne(0), WriteOne(0), WriteOne(0)}));
    QCOMPARE(BoxTexts(), std::vector<std::string>{});
}

void WizardsOnLineTest::strainGaugeUserWalk() {
    ModuleOnLine& module = Plug("strain-gauge-1.tree", StrainGauge());
    QVERIFY(module.Ready());
    module.slave.AnswerReads(0, 1, {{0}});
    // The lower point's unit value, then its voltage.
    module.slave.AnswerReads(0, 2, {F(0.0f), F(0.5f)});
    const int result = Walk([&](CmySheet& sheet) {
        auto& lower = ToLowerPoint(sheet);
        Type(lower.Form().first, "0");
        Type(lower.Form().second, "0");
        Picture(sheet, "lower");
        Click(sheet.ButtonOf(Button::Next));
        auto& upper = Active<CalibrationSG::CUserMaxPage>(sheet);
        // The upper point's voltage is applied.
        module.slave.AnswerReads(0, 2, {F(10.5f)});
        QTRY_COMPARE(upper.Form().third->text(), QStringLiteral("10.5000"));
        Type(upper.Form().first, "100");
        Type(upper.Form().second, "50");
        Picture(sheet, "upper");
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 4"));
        Click(sheet.ButtonOf(Button::Finish));
    });
    QCOMPARE(result, CmySheet::kFinishResult);
    // 'zu.fn', 'zu.fx', the store, 'v.min', 'v.max', INIT.
    QCOMPARE(module.slave.Writes(), (Requests{WriteFloat(0.5f), WriteFloat(10.5f), WriteOne(0), WriteFloat(0.0f),
                                              WriteFloat(50.0f), WriteOne(0)}));
    QCOMPARE(BoxTexts(), std::vector<std::string>{});
}

CalibrationSG::CUserMinPage& WizardsOnLineTest::ToLowerPoint(CmySheet& sheet) {
    Type(Active<CalibrationSG::CPage1MI>(sheet).Form().code, "258");
    Click(sheet.ButtonOf(Button::Next));
    Click(sheet.ButtonOf(Button::Next));
    auto& lower = Active<CalibrationSG::CUserMinPage>(sheet);
    [&] { QTRY_COMPARE(lower.Form().third->text(), QStringLiteral("0.5000")); }();
    return lower;
}

void WizardsOnLineTest::aVoltageStillOnTheLineNeverReachesTheNextPoint() {
    ModuleOnLine& module = Plug("strain-gauge-1.tree", StrainGauge());
    QVERIFY(module.Ready());
    module.slave.AnswerReads(0, 1, {{0}});
    module.slave.AnswerReads(0, 2, {F(0.0f), F(0.5f)});
    Walk([&](CmySheet& sheet) {
        ToLowerPoint(sheet);
        // Next while a voltage read is on the line; from then on the device answers no read.
        module.slave.DelayReads(0, 2, 300);
        const std::size_t before = module.slave.Requests().size();
        QVERIFY(module.slave.WaitForRequests(before + 1, 2000));
        module.slave.Refuse(3, 0);
        Click(sheet.ButtonOf(Button::Next));
        auto& upper = Active<CalibrationSG::CUserMaxPage>(sheet);
        QTest::qWait(400);
        QVERIFY(upper.Form().third->text() != QStringLiteral("0.5000"));
        Type(upper.Form().first, "100");
        Type(upper.Form().second, "50");
        Click(sheet.ButtonOf(Button::Next));
        Click(sheet.ButtonOf(Button::Finish));
        // The upper point's voltage was never measured: nothing is computed from it.
        QCOMPARE(LastBox(),
                 std::string("Напряжение большего значения физической величины не измерено.\r\nДождитесь показаний "
                             "напряжения на его шаге."));
    });
    QCOMPARE(module.slave.Writes(), Requests{});
}

// ---- the mutual-inductance wizard ----

void WizardsOnLineTest::inductanceFactoryWalk() {
    ModuleOnLine& module = Plug("inductance.tree", Made<BaseDevice::CQVI06>());
    QVERIFY(module.Ready());
    module.slave.AnswerReads(0, 1, {{0}});
    const int result = Walk([&](CmySheet& sheet) {
        auto& first = Active<CalibrationMI::CPage1MI>(sheet);
        Type(first.Form().code, "149");
        Click(sheet.ButtonOf(Button::Next));
        Choose(first.Form().kindList, 0);
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 2"));
        Picture(sheet, "lower-end");
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 3"));
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 4"));
        Click(sheet.ButtonOf(Button::Finish));
    });
    QCOMPARE(result, CmySheet::kFinishResult);
    QCOMPARE(module.slave.Writes(), (Requests{WriteOne(0), WriteOne(0), WriteOne(0)}));
    QCOMPARE(BoxTexts(), std::vector<std::string>{});
}

void WizardsOnLineTest::inductanceTableWalks() {
    ModuleOnLine& module = Plug("inductance.tree", Made<BaseDevice::CQVI06>());
    QVERIFY(module.Ready());
    module.slave.AnswerReads(0, 1, {{0}});
    module.slave.AnswerReads(0, 2, {F(5.0f)});
    // The measuring table: the second point's inductance measured by the device, the others typed.
    const int result = Walk([&](CmySheet& sheet) {
        auto& first = Active<CalibrationMI::CPage1MI>(sheet);
        Type(first.Form().code, "149");
        Click(sheet.ButtonOf(Button::Next));
        Choose(first.Form().kindList, 1);
        Choose(first.Form().userKindList, 1);
        Click(sheet.ButtonOf(Button::Next));
        auto& page = Active<CalibrationMI::CUserTablePage>(sheet);
        Type(page.CountField(), "3");
        Click(page.ApplyButton());
        CPointsTableCtrl& table = *page.Table();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(1, 3)).center());
        QCOMPARE(table.GetItemText(1, 1), std::string("5.000000"));
        const char* points[][2] = {{"0", "0"}, {nullptr, "1"}, {"10", "4"}};
        for (int row = 0; row < 3; ++row) {
            if (points[row][0]) TypeCell(table, row, CPointsTableCtrl::kInductanceColumn, points[row][0]);
            TypeCell(table, row, CPointsTableCtrl::kQuantityColumn, points[row][1]);
        }
        Picture(sheet, "table");
        Click(sheet.ButtonOf(Button::Finish));
    });
    QCOMPARE(result, CmySheet::kFinishResult);
    Requests expected{WriteFloat(0.0f), WriteFloat(5.0f), WriteFloat(10.0f)};
    for (float k : {0.0f, 0.1f, 0.0f, 0.004f, 1.0f, 0.4f, 0.06f, -0.004f}) expected.push_back(WriteFloat(k));
    expected.push_back(WriteOne(0));
    QCOMPARE(module.slave.Writes(), expected);
    int measured = 0;
    for (const Request& r : module.slave.Requests()) measured += r == Request{3, 0, 2, {}};
    QCOMPARE(measured, 32);
}

// ---- a measuring command the device refuses ----

void WizardsOnLineTest::aRefusedMeasuringCommandIsToldAsARefusal_data() {
    QTest::addColumn<bool>("strainGauge");
    QTest::newRow("strain gauge") << true;
    QTest::newRow("mutual inductance") << false;
}

void WizardsOnLineTest::aRefusedMeasuringCommandIsToldAsARefusal() {
    QFETCH(bool, strainGauge);
    ModuleOnLine& module = strainGauge ? Plug("strain-gauge-1.tree", StrainGauge())
                                       : Plug("inductance.tree", Made<BaseDevice::CQVI06>());
    QVERIFY(module.Ready());
    module.slave.AnswerReads(0, 1, {{0}});
    Walk([&](CmySheet& sheet) {
        const Wizard::CodeForm& first = strainGauge ? Active<CalibrationSG::CPage1MI>(sheet).Form()
                                                    : Active<CalibrationMI::CPage1MI>(sheet).Form();
        Type(first.code, strainGauge ? "258" : "149");
        Click(sheet.ButtonOf(Button::Next));
        Choose(first.kindList, 0);
        if (strainGauge) Choose(first.sensitivityList, 0);
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 2"));
        module.slave.Refuse(6, 0);
        m_ui->boxes.clear();
        Click(sheet.ButtonOf(Button::Next));
        QCOMPARE(Title(sheet), std::string("Шаг 2"));
        QCOMPARE(m_ui->boxes.size(), std::size_t{1});
        QCOMPARE(m_ui->boxes[0].caption, std::string("Ошибка юстировки"));
        QCOMPARE(m_ui->boxes[0].text, std::string("Прибор отказался выполнить запрос zU.Sh."));
    });
}

QTEST_MAIN(WizardsOnLineTest)
#include "WizardsOnLineTest.moc"
