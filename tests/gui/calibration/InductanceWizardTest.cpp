// The mutual-inductance wizard driven by clicks and keys against a recording link on a small module
// description: the first page revealing its lists, the factory steps with the device's variant, the typed
// table from its count to the written spline, a count out of range, points at one inductance that write
// nothing and points in falling order that are written, and the measuring page's buttons filling the
// inductances.
#include "WizardPageTest.h"
#include "calibration/inductance/CUserTablePage.h"
#include "calibration/inductance/InductanceFactoryPages.h"
#include "calibration/inductance/InductanceFirstPage.h"
#include "calibration/inductance/InductanceWizard.h"
#include "calibration/wizard/AccessCode.h"
#include "controls/grid/CmyEdit.h"
#include "devices/modules/InputModules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace WizardPages;
using Button = CmySheet::Button;
using myClass::CPointsTableCtrl;

namespace {

// Serves both as the code given to the module in Open() and as the keys typed on the first page,
// so the two always agree.
constexpr const char* kCode = "149";

// Open() hands this function itself to Module; the unique_ptr passes ownership of the new model to
// whoever calls it.
std::unique_ptr<DeviceModelHooks> Inductance(DocumentAccess* d) { return std::make_unique<BaseDevice::CQVI06>(d); }

}  // namespace

// Each test starts with Open(), which builds a fresh module and sheet, and most go on through
// ToTable(). Answers and failures are scripted on m_module->link before the click that needs them;
// afterwards the link's writes and the recorded message boxes are compared.
class InductanceWizardTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function, also after a failed check, so no sheet or
    // scripted answer reaches the next test.
    void cleanup();

    void firstPageRevealsItsLists();
    void factoryCalibration();
    void typedTableFromCountToSpline();
    void aCountOutOfRangeChangesNothing();
    void pointsAtOneInductanceWriteNothing();
    void fallingInductancesAreWritten();
    void measuredInductances();
    void screenshot();

private:
    CmySheet& Open();
    // Needs Open() first, since it goes through m_sheet. It looks the page up by type, so it also
    // works while another page is active.
    const Wizard::CodeForm& First() { return m_sheet->FindPage<CalibrationMI::CPage1MI>()->Form(); }
    // From the code to the table page of the user kind `userKind`.
    CalibrationMI::CUserTablePage& ToTable(int userKind);
    void SetCount(CalibrationMI::CUserTablePage& page, const char* count);

    // Declared before m_sheet so that it is destroyed after it: the sheet is built on this
    // module's environment and model.
    std::unique_ptr<Module> m_module;
    std::unique_ptr<CmySheet> m_sheet;
};

void InductanceWizardTest::cleanup() {
    // The sheet goes first, as it was made from the module's environment and model.
    m_sheet.reset();
    m_module.reset();
}

CmySheet& InductanceWizardTest::Open() {
    // The code is registered under the wizard's access code name, which is why typing kCode gets
    // past the first page.
    m_module = std::make_unique<Module>("inductance.tree", Inductance, Wizard::kInductanceAccessCode.name, kCode);
    m_sheet = CalibrationMI::MakeInductanceWizard(m_module->Environment(), m_module->Model());
    m_sheet->show();
    return *m_sheet;
}

// Needs Open() first. Next is pressed twice on the first page: once to have the code accepted and
// the lists revealed, once to leave with both kinds chosen. Kind 1 is the user calibration;
// `userKind` 0 gives the typed table and 1 the measuring page.
CalibrationMI::CUserTablePage& InductanceWizardTest::ToTable(int userKind) {
    QTest::keyClicks(First().code, kCode);
    Click(m_sheet->ButtonOf(Button::Next));
    Choose(First().kindList, 1);
    Choose(First().userKindList, userKind);
    Click(m_sheet->ButtonOf(Button::Next));
    // One return type serves both user kinds, because the measuring page is handled through
    // CUserTablePage as well. The cast is right only when the second Next has really left the
    // first page.
    return *static_cast<CalibrationMI::CUserTablePage*>(m_sheet->GetActivePage());
}

// Selecting the old text first makes the typed digits replace it: "3" typed over "2" gives 3, not
// 23 or 32. The count takes effect with the click on the apply button.
void InductanceWizardTest::SetCount(CalibrationMI::CUserTablePage& page, const char* count) {
    page.CountField()->selectAll();
    QTest::keyClicks(page.CountField(), count);
    Click(page.ApplyButton());
}

void InductanceWizardTest::firstPageRevealsItsLists() {
    CmySheet& sheet = Open();
    QCOMPARE(Title(sheet), std::string("Шаг 1"));
    QVERIFY(!First().kindList->isVisible());
    QTest::keyClicks(First().code, kCode);
    Click(sheet.ButtonOf(Button::Next));
    QVERIFY(First().kindList->isVisible());
    QCOMPARE(First().kindList->count(), 2);
    QCOMPARE(First().kindList->itemText(0), QString::fromUtf8("заводская"));
    // Nothing is preselected, so the kind has to be a deliberate choice.
    QCOMPARE(First().kindList->currentIndex(), -1);
    QVERIFY(!First().userKindList->isVisible());
    Choose(First().kindList, 1);
    QVERIFY(First().userKindList->isVisible());
    QCOMPARE(First().userKindList->itemText(1), QString::fromUtf8("по показаниям датчика"));
    // The user kind not chosen yet: the page stays silently.
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 1"));
    QVERIFY(m_module->ui.boxes.empty());
    // Going back to the factory kind must hide the user list again, not just leave it unused.
    Choose(First().kindList, 0);
    QVERIFY(!First().userKindList->isVisible());
}

void InductanceWizardTest::factoryCalibration() {
    CmySheet& sheet = Open();
    // The device's variant has to be scripted before the second page opens, since its instruction
    // quotes this text word for word.
    m_module->link.Answer("tdev", {"-10 мГн"});
    QTest::keyClicks(First().code, kCode);
    Click(sheet.ButtonOf(Button::Next));
    Choose(First().kindList, 0);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    const auto& lower = static_cast<CalibrationMI::CMinPage*>(sheet.GetActivePage())->Form();
    QVERIFY(lower.instruction->toPlainText().contains(QString::fromUtf8("диапазона измерения прибора  -10 мГн.")));

    // A failed write must keep the wizard on its page. Once the link is healed, the same button
    // repeats the step and moves on, so the failure leaves nothing stuck.
    m_module->link.Fail('w', "zU.Sh", RecordingLink::kUndecodable);
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    QCOMPARE(m_module->ui.boxes.back().caption, std::string("Ошибка юстировки"));
    m_module->link.Heal('w', "zU.Sh");
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 3"));
    Click(sheet.ButtonOf(Button::Next));
    QCOMPARE(Title(sheet), std::string("Шаг 4"));
    // The status is read after the store. Here 0x80 brings up the error message, while the table
    // tests answer 0 and finish normally.
    m_module->link.Answer("Rd.St", {"0x80"});
    Click(sheet.ButtonOf(Button::Finish));
    // Told, and closed all the same: the store did happen.
    QCOMPARE(m_module->ui.boxes.back().text, std::string("Ошибка калибровки!"));
    QTRY_VERIFY(!sheet.isVisible());
    // One write of the store command shows that the bad status did not make the wizard store
    // again.
    QCOMPARE(m_module->link.Count('w', "U.Apl"), 1);
}

void InductanceWizardTest::typedTableFromCountToSpline() {
    CmySheet& sheet = Open();
    CalibrationMI::CUserTablePage& page = ToTable(0);
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    QVERIFY(sheet.ButtonOf(Button::Back)->isEnabled());
    QCOMPARE(WizardTest::Text(sheet.ButtonOf(Button::Finish)), std::string("Сохранить"));
    CPointsTableCtrl& table = *page.Table();
    QCOMPARE(table.GetColumnCount(), 3);
    // Two points is the starting count. Rows count from 0, so rows 0 and 1 are open and row 2 is
    // the first disabled one.
    QCOMPARE(page.CountField()->text(), QStringLiteral("2"));
    QVERIFY(!table.IsRowDisabled(1));
    QVERIFY(table.IsRowDisabled(2));

    SetCount(page, "3");
    QVERIFY(!table.IsRowDisabled(2));
    QVERIFY(table.IsRowDisabled(3));
    const char* points[][2] = {{"0", "0"}, {"5", "1"}, {"10", "4"}};
    for (int row = 0; row < 3; ++row) {
        TypeCell(table, row, CPointsTableCtrl::kInductanceColumn, points[row][0]);
        TypeCell(table, row, CPointsTableCtrl::kQuantityColumn, points[row][1]);
    }
    // The cell shows the typed "5" reformatted with six decimals, the same form in which the
    // points are written to the device.
    QCOMPARE(table.GetItemText(1, 1), std::string("5.000000"));
    m_module->link.Answer("Rd.St", {"0"});
    Click(sheet.ButtonOf(Button::Finish));

    // The sheet may close only after further events, hence the retrying check; the writes are
    // gathered once it is gone.
    QTRY_VERIFY(!sheet.isVisible());
    std::vector<std::string> writes;
    // Each write becomes "name:index=value". A write without an index gets -1, so the store
    // command with its empty value reads "U.Apl:-1=".
    for (const auto& w : m_module->link.Writes()) writes.push_back(w.name + ":" + std::to_string(w.index.value_or(-1)) + "=" + w.value);
    // The points go first, then four coefficients per segment, then the store. A segment is a +
    // b*d + c*d^2 + e*d^3, with d counted from its left point. First segment at d = 5: 0 + 0.1*5 +
    // 0 + 0.004*125 = 1, the second point's quantity. Second segment at d = 5: 1 + 0.4*5 + 0.06*25
    // - 0.004*125 = 4, the third's. The slopes meet at 0.1 + 3*0.004*25 = 0.4, and the curvature
    // is zero at both ends.
    QCOMPARE(writes, (std::vector<std::string>{
                         "uU.Pn:0=0.000000", "uU.Pn:1=5.000000", "uU.Pn:2=10.000000", "uU.Kf:0=0",
                         "uU.Kf:1=0.100000001", "uU.Kf:2=0", "uU.Kf:3=0.00400000019", "uU.Kf:4=1",
                         "uU.Kf:5=0.400000006", "uU.Kf:6=0.0599999987", "uU.Kf:7=-0.00400000019", "U.Apl:-1="}));
}

void InductanceWizardTest::aCountOutOfRangeChangesNothing() {
    Open();
    CalibrationMI::CUserTablePage& page = ToTable(0);
    // 21 is the largest count accepted, so 22 in the loop below is the first one past the limit.
    // The table staying at 21 shows that a refused count leaves the rows as they were.
    SetCount(page, "21");
    QCOMPARE(page.Table()->EnabledPointCount(), 21);
    for (const char* count : {"22", "1", ""}) {
        SetCount(page, count);
        QCOMPARE(m_module->ui.boxes.back().text, std::string("Введите значение от 2 до 21."));
        QCOMPARE(page.Table()->EnabledPointCount(), 21);
    }
    // Enter in the count field applies it, and does not press "Сохранить".
    page.CountField()->selectAll();
    QTest::keyClicks(page.CountField(), "4");
    QTest::keyClick(page.CountField(), Qt::Key_Return);
    QCOMPARE(page.Table()->EnabledPointCount(), 4);
    // Applying a count only opens or closes rows; nothing may reach the device before the save
    // button is pressed.
    QVERIFY(m_module->link.Writes().empty());
    QVERIFY(m_sheet->isVisible());
}

void InductanceWizardTest::pointsAtOneInductanceWriteNothing() {
    CmySheet& sheet = Open();
    CalibrationMI::CUserTablePage& page = ToTable(0);
    // The table still has its two starting points, so filling rows 0 and 1 covers all of it. Equal
    // inductances would give a segment of zero width, for which no slope exists.
    TypeCell(*page.Table(), 0, CPointsTableCtrl::kInductanceColumn, "5");
    TypeCell(*page.Table(), 1, CPointsTableCtrl::kInductanceColumn, "5");
    Click(sheet.ButtonOf(Button::Finish));
    QVERIFY(sheet.isVisible());
    QCOMPARE(Title(sheet), std::string("Шаг 2"));
    // The message numbers points from 1, so row 1 is reported as point 2 and compared with point
    // 1.
    QVERIFY(QString::fromStdString(m_module->ui.boxes.back().text)
                .startsWith(QString::fromUtf8("Индуктивность точки №2 (5.000000) равна индуктивности точки №1")));
    QVERIFY(m_module->link.Writes().empty());

    // Back leads to the first page.
    Click(sheet.ButtonOf(Button::Back));
    QCOMPARE(Title(sheet), std::string("Шаг 1"));
}

void InductanceWizardTest::fallingInductancesAreWritten() {
    CmySheet& sheet = Open();
    CalibrationMI::CUserTablePage& page = ToTable(0);
    // Row 1 gets no quantity, and the coefficients below show that it counts as 0.
    TypeCell(*page.Table(), 0, CPointsTableCtrl::kInductanceColumn, "10");
    TypeCell(*page.Table(), 0, CPointsTableCtrl::kQuantityColumn, "5");
    TypeCell(*page.Table(), 1, CPointsTableCtrl::kInductanceColumn, "0");
    m_module->link.Answer("Rd.St", {"0"});
    Click(sheet.ButtonOf(Button::Finish));
    QTRY_VERIFY(!sheet.isVisible());
    std::vector<std::string> writes;
    for (const auto& w : m_module->link.Writes()) writes.push_back(w.name + ":" + std::to_string(w.index.value_or(-1)) + "=" + w.value);
    // Two points make one segment, hence four coefficients. The distance runs from the first
    // point, at 10, and is negative here: at 0 it is -10, and 5 + 0.5*(-10) = 0, the second
    // point's quantity. The order typed is kept, not sorted, and the last coefficient comes out as
    // a negative zero, written "-0".
    QCOMPARE(writes, (std::vector<std::string>{"uU.Pn:0=10.000000", "uU.Pn:1=0.000000", "uU.Kf:0=5", "uU.Kf:1=0.5",
                                               "uU.Kf:2=0", "uU.Kf:3=-0", "U.Apl:-1="}));
}

void InductanceWizardTest::measuredInductances() {
    CmySheet& sheet = Open();
    CalibrationMI::CUserTablePage& page = ToTable(1);
    QCOMPARE(sheet.GetActivePage(), static_cast<CWizardPage*>(sheet.FindPage<CalibrationMI::CUserMeasuringPage>()));
    CPointsTableCtrl& table = *page.Table();
    // The measuring page has one column more than the typed table: column 3, whose cells act as
    // buttons.
    QCOMPARE(table.GetColumnCount(), 4);
    QCOMPARE(table.GetItemText(0, 3), std::string("Измерение"));

    // One press takes 32 readings. The odd one at the end tells ways of combining them apart: a
    // plain mean would be (31*2 + 4)/32 = 2.0625, while the expected 3 lies halfway between 2 and
    // 4.
    std::vector<std::string> readings(31, "2");
    readings.push_back("4");
    m_module->link.Answer("Rd.fH", readings);
    auto press = [&](int row) {
        // An item view receives its mouse events on the viewport, and visualRect() gives the
        // cell's place in the viewport's coordinates.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(row, 3)).center());
    };
    press(1);
    QCOMPARE(table.GetItemText(1, 1), std::string("3.000000"));
    QCOMPARE(m_module->link.Count('r', "Rd.fH"), 32);
    // A disabled row's button does nothing.
    press(5);
    // Row 5 lies beyond the two starting points; the unchanged count shows that the press did not
    // even reach the link.
    QCOMPARE(m_module->link.Count('r', "Rd.fH"), 32);
    // A failed read is told and the cell keeps its value.
    m_module->link.Fail('r', "Rd.fH", RecordingLink::kTimeout);
    press(1);
    QCOMPARE(m_module->ui.boxes.back().caption, std::string("Ошибка чтения \"Rd.fH\""));
    QCOMPARE(table.GetItemText(1, 1), std::string("3.000000"));
}

void InductanceWizardTest::screenshot() {
    SCREENSHOT_FUNCTION();
    CmySheet& sheet = Open();
    CalibrationMI::CUserTablePage& page = ToTable(1);
    SetCount(page, "4");
    const char* points[][2] = {{"-9.5", "0"}, {"-2.25", "25"}, {"4.125", "60"}, {"9.75", "100"}};
    for (int row = 0; row < 4; ++row) {
        TypeCell(*page.Table(), row, CPointsTableCtrl::kInductanceColumn, points[row][0]);
        TypeCell(*page.Table(), row, CPointsTableCtrl::kQuantityColumn, points[row][1]);
    }
    // At least 640 by 460, or larger in either direction if the sheet's own hint asks for it.
    sheet.resize(sheet.sizeHint().expandedTo(QSize(640, 460)));
    // Lets the resize and the layout be processed first, so that FitColumns() works with the
    // table's final width.
    QTest::qWait(50);
    page.Table()->FitColumns();
    Screenshot::Save(sheet, "inductance-wizard");
}

QTEST_MAIN(InductanceWizardTest)
#include "InductanceWizardTest.moc"
