// A finished edit becoming a change of the parameter: periods, polled values, attributes, network checks,
// refused values with their limits, immediate write on and off, and the edits that must change nothing.
#include "TestDescriptions.h"
#include "TreeListTestSupport.h"
#include "ViewTestSupport.h"

#include "controls/TreeListComboBox.h"
#include "controls/TreeListEditBox.h"
#include "devices/QVP01.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/OutputModules.h"
#include "model/NetRS485prg.h"
#include "resources/StringTable.h"

#include <QTest>

#include <functional>

using TreeList::Colour;
using TreeList::Item;
namespace Colours = TreeList::Colours;

// Puts finished edits into the parameter tree and checks what the row, the parameter, the
// document, the device link and the message boxes hold afterwards. commitEdit runs a table of
// cases through a hand-filled EditEnd, while most other tests open the real editor with mouse and
// keys. Each test builds its own ViewFixture, whose fake link records device calls and whose fake
// interface records boxes. Parameter values are set first and OnUpdate is called next, so that the
// rows show them before the edit begins. Tests that need a certain device model swap the shared
// current device in AppContext and put the old one back.
class CommitEditTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // per row, so the two names must change together.
    void commitEdit_data();
    void commitEdit();
    void typedPeriodReachesTheTimer();
    void periodOfAReadOnlyValue_data();
    void periodOfAReadOnlyValue();
    void escInADropDownWritesNothing();
    void editedPortSettingsReopenThePort();
    void editedChannelModeTakesItsPartnerAlong_data();
    void editedChannelModeTakesItsPartnerAlong();
    void modulesKeepTheirReadingsFromEdits_data();
    void modulesKeepTheirReadingsFromEdits();
};

namespace {

// Serves both as the error text given to the fake device and as the text expected in the box and
// in column 6. The cases keep its c_str() pointer, so it must stay unchanged for the whole run.
const std::string kTimeout = "Таймаут при передаче данных (нет связи)";

// Builds the full refusal text, which is compared character by character. The space after the last
// line break stays even when no range follows; the network name case appends its own explanation
// after it.
std::string Refusal(const char* name, const char* comment, const char* text, const char* range = nullptr) {
    std::string message = std::string("Параметру '") + name + "' (" + comment + ")\nне может быть присвоено значение '" +
                          text + "'.\n ";
    if (range) message += range;
    return message;
}

// One edit and its expected outcome. The defaults describe an edit of column 3 that leaves a black
// row, an unmodified document, no writes and no box, so a case names only what differs.
struct CommitCase {
    const char* title;
    const char* name;
    // Handed to Find together with the name, to pick the parameter among the polled values instead
    // of the ordinary ones.
    bool polled = false;
    // 1 is the poll period, 3 the value and 4 the edit attribute.
    int column = 3;
    const char* typed = "";
    bool cancelled = false;
    // Values and flags the parameters have before the edit, by name (the rows then show them).
    std::vector<std::pair<const char*, const char*>> preset = {};
    // Sets what a value text cannot express, such as m_ownerAttr. It runs after the presets and
    // before the rows are refreshed.
    std::function<void(Parameter&)> prepare = nullptr;
    // State of the immediate-write menu check. Polled values are written even when it is false, so
    // their cases leave it alone.
    bool immediate = false;
    int writeResult = 0;

    // Compared in every case, so leaving it out means that an empty cell is expected, not that the
    // cell is ignored.
    const char* cell = "";       // the edited cell afterwards
    const char* value = nullptr;  // the parameter's value afterwards (null: as before)
    // Green marks a changed value not yet sent, red a write that failed; black is expected after a
    // successful write, a refusal or an edit without effect.
    Colour colour = Colours::Black;
    bool modified = false;
    int writes = 0;
    // Empty means that no box may appear at all; otherwise exactly one box must carry this text.
    std::string message = {};  // the one message box, if any
    // Checked only along with a message. A failed immediate write of an ordinary parameter has a
    // caption, while the same failure of a polled value expects an empty one.
    std::string caption = {};
    // Null skips the check, whereas an empty string demands an empty cell, as after a successful
    // polled write.
    const char* errorColumn = nullptr;  // column 6 afterwards, when it matters
};

// Returns one list for both the data slot and the test, so an index taken in the first finds the
// same case in the second. Being static, it also keeps the titles and error pointers valid between
// the calls.
const std::vector<CommitCase>& Cases() {
    // The designated initialisers must follow the order of the fields in CommitCase, so moving a
    // field there means reordering it here. Limits are tested from both sides where it matters:
    // period 99 is refused and 100 taken, and address 300 is refused with 8-bit addresses but
    // accepted with 11-bit ones.
    static const std::vector<CommitCase> cases = {
        // ---- poll periods ----
        {.title = "period 99 is refused", .name = "0x0102", .polled = true, .column = 1, .typed = "99",
         .cell = "1000", .message = Resources::String(218)},
        {.title = "period 100 is taken", .name = "0x0102", .polled = true, .column = 1, .typed = "100", .cell = "100",
         .modified = true},
        {.title = "period 250.7 gives 250", .name = "0x0102", .polled = true, .column = 1, .typed = "250.7",
         .cell = "250", .modified = true},
        {.title = "period beyond an int is refused", .name = "0x0102", .polled = true, .column = 1,
         .typed = "3000000000", .cell = "1000", .message = Resources::String(218)},
        {.title = "period that is no number is refused", .name = "0x0102", .polled = true, .column = 1,
         .typed = "скоро", .cell = "1000", .message = Resources::String(218)},
        // ---- polled values: written at once, whatever the mode ----
        {.title = "polled value written", .name = "0x0102", .polled = true, .typed = "2500", .cell = "2500",
         .value = "2500", .modified = true, .writes = 1, .errorColumn = ""},
        {.title = "polled value whose write fails", .name = "0x0102", .polled = true, .typed = "2500",
         .writeResult = 2, .cell = "2500", .value = "2500", .colour = Colours::Red, .modified = true, .writes = 1,
         .message = kTimeout, .errorColumn = kTimeout.c_str()},
        {.title = "polled value out of range, limits without decimals", .name = "0x0102", .polled = true,
         .typed = "20000", .cell = "", .value = "Нет данных",
         .message = Refusal("0x0102", "Температура", "20000",
                            "(Значение этого параметра должно быть целым числом в диапазоне -4000...10000)\n")},
        // ---- attributes ----
        {.title = "edit attribute cleared", .name = "0x0010", .column = 4, .typed = "Не редактируемый",
         .cell = "Не редактируемый", .colour = Colours::Green, .modified = true},
        // ---- values of ordinary parameters ----
        {.title = "value kept while immediate write is off", .name = "0x0010", .typed = "5", .cell = "5",
         .value = "5", .colour = Colours::Green, .modified = true},
        {.title = "value written in immediate-write mode", .name = "0x0010", .typed = "5", .immediate = true,
         .cell = "5", .value = "5", .modified = true, .writes = 1},
        {.title = "immediate write that fails", .name = "0x0010", .typed = "5", .immediate = true, .writeResult = 2,
         .cell = "5", .value = "5", .colour = Colours::Red, .modified = true, .writes = 1, .message = kTimeout,
         .caption = Resources::String(259), .errorColumn = kTimeout.c_str()},
        {.title = "float stored with three decimals", .name = "0x0011", .typed = "12.5", .cell = "12.500",
         .value = "12.500", .colour = Colours::Green, .modified = true},
        {.title = "float typed with a decimal comma", .name = "0x0011", .typed = "12,5", .cell = "12.500",
         .value = "12.500", .colour = Colours::Green, .modified = true},
        {.title = "int out of range", .name = "0x0010", .typed = "9", .cell = "Нет данных", .value = "Нет данных",
         .message = Refusal("0x0010", "Номер диапазона", "9",
                            "(Значение этого параметра должно быть целым числом в диапазоне 0...8)\n")},
        {.title = "float limits lose their trailing zeros", .name = "0x0011", .typed = "200", .cell = "Нет данных",
         .message = Refusal("0x0011", "Уставка", "200",
                            "(Значение этого параметра должно быть вещественным числом в диапазоне -40...100.5)\n")},
        {.title = "network name", .name = "CHAr*", .typed = "ABCDE", .cell = "Нет данных",
         .message = Refusal("CHAr*", "Сетевое имя", "ABCDE") +
                    "(Значение не удовлетворяет требованиям к формату сетевого имени)"},
        {.title = "maker's value is silently kept", .name = "0x0020", .typed = "7",
         .prepare = [](Parameter& p) { p.m_ownerAttr = 1; }, .cell = "Нет данных", .value = "Нет данных"},
        {.title = "drop-down choice", .name = "0x0012", .typed = "Авто режим", .cell = "Авто режим",
         .value = "Авто режим", .colour = Colours::Green, .modified = true},
        // ---- network settings ----
        {.title = "address above 255 with 8-bit addresses", .name = "Addr", .typed = "300",
         .preset = {{"A.Len", "8"}, {"Addr", "16"}}, .cell = "16", .value = "16",
         .message = Resources::String(258)},
        {.title = "address above 255 with 11-bit addresses", .name = "Addr", .typed = "300",
         .preset = {{"A.Len", "11"}, {"Addr", "16"}}, .cell = "300", .value = "300", .colour = Colours::Green,
         .modified = true},
        {.title = "two stop bits with parity and 8 bits", .name = "Sbit", .column = 3, .typed = "2",
         .preset = {{"PrtY", "Четность"}, {"LEn", "8"}, {"Sbit", "1"}}, .cell = "1", .value = "1",
         .message = Resources::String(258)},
        {.title = "two stop bits with odd parity and 7 bits", .name = "Sbit", .typed = "2",
         .preset = {{"PrtY", "Нечетность"}, {"LEn", "7"}, {"Sbit", "1"}}, .cell = "2", .value = "2",
         .colour = Colours::Green, .modified = true},
        // ---- edits that change nothing ----
        {.title = "the same text again", .name = "0x0010", .typed = "4", .preset = {{"0x0010", "4"}},
         .immediate = true, .cell = "4", .value = "4"},
        {.title = "Esc in a drop-down", .name = "0x0012", .typed = "Вкл", .cancelled = true,
         .preset = {{"0x0012", "Выкл"}}, .immediate = true, .cell = "Выкл", .value = "Выкл"},
        {.title = "Esc in an edit box of a polled value", .name = "0x0102", .polled = true, .typed = "5",
         .cancelled = true, .cell = "", .value = "Нет данных"},
    };
    return cases;
}

// Counts only write calls, so reads recorded by the fake link do not disturb the expected number.
int WriteCount(const FakeDeviceLink& device) {
    int writes = 0;
    for (const auto& call : device.calls) writes += call.op == FakeDeviceLink::Op::Write;
    return writes;
}

}  // namespace

void CommitEditTest::commitEdit_data() {
    QTest::addColumn<int>("index");
    // Only the index travels through Qt's test data, which spares registering CommitCase as a
    // metatype. The cast is needed because the streamed type must match the int column.
    for (std::size_t i = 0; i < Cases().size(); ++i) QTest::newRow(Cases()[i].title) << static_cast<int>(i);
}

// Prepares the parameter, refreshes the rows, commits the edit as an editor would and compares
// every visible and stored effect with the case.
void CommitEditTest::commitEdit() {
    QFETCH(int, index);
    const CommitCase& c = Cases()[index];
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.doc.loaded);
    // Presets look up ordinary parameters only and may touch others than the edited one: the stop
    // bits case needs parity and word length set as well.
    for (const auto& [name, value] : c.preset) {
        Parameter* p = f.doc.Find(name);
        QVERIFY(p);
        p->SetValueText(value);
    }
    Parameter* parameter = f.doc.Find(c.name, c.polled);
    QVERIFY(parameter);
    if (c.prepare) c.prepare(*parameter);
    // Brings the presets into the rows. A refused edit is expected to show the old value again,
    // such as 16 after a refused address 300, which requires the row to have shown it.
    f.view.OnUpdate(nullptr);
    Item row = f.Row(parameter);
    QVERIFY(row);
    // Taken after the presets and prepare, so a case without an expected value compares with the
    // state just before the edit.
    const std::string valueBefore = parameter->m_value;
    f.ui.ui.checks[CKRN6TreeListCtrl::kMenuImmediateWrite] = c.immediate;
    // The result is bound to the parameter's name: 0 lets the write succeed and 2 makes it fail.
    // The error text is set for every case but is expected to surface only on failure.
    f.link.device.SetResult(FakeDeviceLink::Op::Write, c.name, c.writeResult);
    f.link.device.SetErrorText(c.name, kTimeout);

    TreeList::EditEnd end;
    end.item = row;
    end.column = c.column;
    end.text = c.typed;
    end.cancelled = c.cancelled;
    // Tells CommitEdit which kind of editor ended. A period always comes from an edit box and a
    // value only if its row has no list: 0x0010 gives true, 0x0012 with its named modes gives
    // false, and column 4 gives false.
    const bool fromEditBox = c.column == 1 || (c.column == 3 && !f.tree().GetItemRecord(row)->HasDropDown());
    f.tree().CommitEdit(end, fromEditBox);

    // The cell holds the normalised text rather than the typed one: "12,5" typed into a float
    // shows as "12.500".
    QCOMPARE(f.Text(row, c.column), std::string(c.cell));
    QCOMPARE(parameter->m_value, std::string(c.value ? c.value : valueBefore.c_str()));
    QCOMPARE(f.tree().GetItemColor(row), c.colour);
    QCOMPARE(f.doc.document.IsModified(), c.modified);
    QCOMPARE(WriteCount(f.link.device), c.writes);
    if (c.message.empty()) {
        // The description can be evaluated even when the check passes, so front() must be guarded
        // against an empty list.
        QVERIFY2(f.ui.ui.boxes.empty(), f.ui.ui.boxes.empty() ? "" : f.ui.ui.boxes.front().text.c_str());
    } else {
        QCOMPARE(f.ui.ui.boxes.size(), std::size_t{1});
        QCOMPARE(f.ui.ui.boxes.front().text, c.message);
        QCOMPARE(f.ui.ui.boxes.front().caption, c.caption);
        // The style is a set of flags, so only the icon's bits are tested.
        QVERIFY(f.ui.ui.boxes.front().style & Mb::IconStop);
    }
    if (c.errorColumn) QCOMPARE(f.Text(row, 6), std::string(c.errorColumn));
    // The accepted period must reach the parameter as well as the cell: "250.7" leaves "250" in
    // the cell and 250 in m_scanPeriod. Refused periods are checked by their cell alone.
    if (c.column == 1 && c.modified) QCOMPARE(parameter->m_scanPeriod, Text::LeadingInt(c.cell));
    // Clearing the edit attribute must reach the parameter's flags and mark the attribute as
    // changed, while the neighbouring column 5 keeps its text.
    if (c.column == 4) {
        QCOMPARE(int{parameter->m_editAttr}, 0);
        QCOMPARE(int{parameter->m_attrChanged}, 1);
        QCOMPARE(f.Text(row, 5), std::string("Пользователь"));
    }
}

// Through the editor itself: a period typed into the box of a polled row that is being polled.
void CommitEditTest::typedPeriodReachesTheTimer() {
    ViewFixture f(TestDescriptions::kSettings);
    // Mouse and key events need a window that is really shown, so the test stops here without one.
    QVERIFY(f.exposed);
    Parameter* temperature = f.doc.Find("0x0102", true);
    Item row = f.Row(temperature);
    // Polled rows lie under the monitoring item; while it is collapsed the row has no cell on
    // screen to click.
    f.tree().ExpandQuietly(f.view.MonitoringItem());
    // Polling starts before the edit, so the new period has to reach a timer that is already
    // running.
    temperature->StartScan();

    DoubleClickCell(f.tree(), row, 1);
    QVERIFY(f.tree().ActiveEditBox());
    // Without the selection the typed digits could join the old period instead of replacing it.
    f.tree().ActiveEditBox()->selectAll();
    QTest::keyClicks(f.tree().ActiveEditBox(), "500");
    QTest::keyClick(f.tree().ActiveEditBox(), Qt::Key_Return);
    // Lets events queued by the end of the edit run before the results are checked.
    QCoreApplication::processEvents();

    QVERIFY(!f.tree().IsEditing());
    QCOMPARE(temperature->m_scanPeriod, 500);
    // Changing the period must not stop the polling.
    QVERIFY(temperature->IsScanning());
    QCOMPARE(f.Text(row, 1), std::string("500"));
    QVERIFY(f.doc.document.IsModified());
    temperature->StopScan();
}

void CommitEditTest::periodOfAReadOnlyValue_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("double click on the period") << false;
    QTest::newRow("F2 on the row") << true;
}

// The period is the program's own: it is set even for a value that the device only reports, whose own
// cell opens no editor.
void CommitEditTest::periodOfAReadOnlyValue() {
    QFETCH(bool, byKeys);
    ViewFixture f(TestDescriptions::kReadOnlyPolled);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    Parameter* temperature = f.doc.Find("0x0102", true);
    // Guards the premise: with an editable value the next check, that no editor opens, would mean
    // nothing.
    QVERIFY(temperature && !temperature->m_editable);
    tree.ExpandQuietly(f.view.MonitoringItem());
    const Item row = f.Row(temperature);
    DoubleClickCell(tree, row, 3);
    QVERIFY(!tree.IsEditing());

    if (byKeys) {
        // F2 names no column, so it has to pass over the closed value cell and open the period
        // instead.
        QTest::keyClick(&tree, Qt::Key_F2);
    } else {
        DoubleClickCell(tree, row, 1);
    }
    TreeList::CTreeListEditBox* box = tree.ActiveEditBox();
    QVERIFY(box);
    QCOMPARE(box->GetColumn(), 1);
    // Nothing is selected by hand here, so the 250 expected below also shows that typing replaces
    // the period the box opened with.
    QTest::keyClicks(box, "250");
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(temperature->m_scanPeriod, 250);
    QCOMPARE(f.Text(row, 1), std::string("250"));
    QVERIFY(f.doc.document.IsModified());
}

// The drop-down's Esc after another item was chosen: the cell goes back and nothing reaches the device.
void CommitEditTest::escInADropDownWritesNothing() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    Parameter* mode = f.doc.Find("0x0012");
    mode->SetValueText("Выкл");
    f.view.OnUpdate(nullptr);
    // With immediate write on, a choice wrongly accepted on Esc would show up as a device call.
    f.ui.ui.checks[CKRN6TreeListCtrl::kMenuImmediateWrite] = true;
    Item row = f.Row(mode);
    f.tree().ExpandQuietly(f.tree().GetParentItem(row));

    DoubleClickCell(f.tree(), row, 3);
    TreeList::CTreeListComboBox* combo = f.tree().ActiveComboBox();
    QVERIFY(combo);
    // Changes the choice without ending the edit. The description spells this mode with an
    // underscore, which the list shows as a space.
    combo->setCurrentIndex(combo->findText("Авто режим"));
    QTest::keyClick(combo, Qt::Key_Escape);
    QCoreApplication::processEvents();

    QVERIFY(!f.tree().IsEditing());
    QCOMPARE(f.Text(row, 3), std::string("Выкл"));
    QCOMPARE(mode->m_value, std::string("Выкл"));
    // Checks calls of every kind, so not even a read may follow the cancelled choice.
    QVERIFY(f.link.device.calls.empty());
    QVERIFY(!f.doc.document.IsModified());
}

// A value edited under the program's own port settings is no device parameter: the port opens again.
void CommitEditTest::editedPortSettingsReopenThePort() {
    ViewFixture f(TestDescriptions::kSettings);
    Elements::NetRS485prg settings;
    // The parameters must exist before FillTree can make rows of them.
    settings.InitParameters();
    Item settingsRow = settings.FillTree(f.tree(), f.view.RootItem(), -1, false);
    // The device's description has an Addr too, so the parameter is taken from the settings object
    // and not from the document.
    Parameter* address = settings.FindParameter("Addr");
    Item row = f.Row(address);
    QVERIFY(row);
    f.ui.ui.checks[CKRN6TreeListCtrl::kMenuImmediateWrite] = true;

    TreeList::EditEnd end;
    end.item = row;
    end.column = 3;
    end.text = "300";  // above 255 with no address length: the device's checks do not apply here
    f.tree().CommitEdit(end, true);

    QCOMPARE(address->m_value, std::string("300"));
    // Exactly one reopening is expected, in place of a device write, although immediate write is
    // on.
    QCOMPARE(f.link.portReopens, 1);
    QVERIFY(f.link.device.calls.empty());
    QVERIFY(f.ui.ui.boxes.empty());
    // The rows stand for parameters owned by settings, which is destroyed before the fixture, so
    // they are removed while those parameters still exist.
    f.tree().DeleteItem(settingsRow);
}

// Two channels of a module that keeps the mode of a channel pair in step.
constexpr const char* kChannelPair = R"(
type Режимы_канала Выкл Счет Счет_с_фильтром Пара_реверс Пара_квадратура
parameter Log 1 Режимы_канала Режим_канала
branch Канал 2 2 3 Log
root Модуль 1 1 1 Канал
)";

void CommitEditTest::editedChannelModeTakesItsPartnerAlong_data() {
    QTest::addColumn<bool>("immediate");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("partnerAfter");
    QTest::addColumn<int>("writes");
    QTest::addColumn<bool>("partnerChanged");
    // Two writes are the edited channel and its partner. Once sent, the partner no longer counts
    // as changed; in the next row nothing is sent and it stays marked.
    QTest::newRow("pair mode, written at once") << true << "Пара квадратура" << "Пара квадратура" << 2 << false;
    QTest::newRow("pair mode, kept for writing") << false << "Пара квадратура" << "Пара квадратура" << 0 << true;
    QTest::newRow("single mode leaves the partner") << true << "Счет" << "Выкл" << 1 << false;
}

// Choosing a mode of a channel pair in one channel's drop-down shows it in the other channel too and
// sends it along; a mode of one channel leaves the other alone.
void CommitEditTest::editedChannelModeTakesItsPartnerAlong() {
    QFETCH(bool, immediate);
    QFETCH(QString, chosen);
    QFETCH(QString, partnerAfter);
    QFETCH(int, writes);
    QFETCH(bool, partnerChanged);
    ViewFixture f(kChannelPair, false);
    QVERIFY(f.exposed);
    // This model supplies the rule that ties the two channels' modes together, so it has to be the
    // current device during the edit.
    BaseDevice::CQVC03 pairs(&f.doc.document);
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* previous = app.m_currentDevice.exchange(&pairs);
    // Both channels carry the name Log, since the branch is repeated twice; the second argument
    // picks the copy, 0 or 1.
    Parameter* first = f.doc.document.m_root->FindParameter("Log", 0);
    Parameter* second = f.doc.document.m_root->FindParameter("Log", 1);
    QVERIFY(first && second && first != second);
    // Both channels start switched off, so a partner left alone can be told from one that followed
    // the choice.
    first->SetValueText("Выкл");
    second->SetValueText("Выкл");
    f.view.OnUpdate(nullptr);
    f.ui.ui.checks[CKRN6TreeListCtrl::kMenuImmediateWrite] = immediate;
    Item row = f.Row(first);
    Item partnerRow = f.Row(second);
    f.tree().ExpandQuietly(f.tree().GetParentItem(row));

    DoubleClickCell(f.tree(), row, 3);
    TreeList::CTreeListComboBox* combo = f.tree().ActiveComboBox();
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText(chosen));
    QTest::keyClick(combo, Qt::Key_Return);
    // Retries while events are processed, because the editor may close only after the key handler
    // has returned.
    QTRY_VERIFY(!f.tree().IsEditing());

    QCOMPARE(first->m_value, chosen.toStdString());
    QCOMPARE(second->m_value, partnerAfter.toStdString());
    QCOMPARE(f.Text(partnerRow, 3), partnerAfter.toStdString());
    QCOMPARE(WriteCount(f.link.device), writes);
    // A nonzero m_changed means the value still waits to be written, which the green row shows to
    // the user.
    QCOMPARE(second->m_changed != 0, partnerChanged);
    if (partnerChanged) QCOMPARE(f.tree().GetItemColor(partnerRow), Colours::Green);
    // The model is a local object, so the shared pointer must not keep its address after the test.
    app.m_currentDevice = previous;
}

void CommitEditTest::modulesKeepTheirReadingsFromEdits_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("editable");
    QTest::newRow("QVI03") << "QVI03" << false;
    QTest::newRow("QVI06") << "QVI06" << false;
    QTest::newRow("QVC02") << "QVC02" << false;
    // QVI-08 answers as QVI-03, but its kind is not QVI-03's.
    QTest::newRow("QVI08") << "QVI08" << true;
    QTest::newRow("QVC03") << "QVC03" << true;
    QTest::newRow("ZEF") << "ZEF" << true;
}

// A double click on the value of a polled reading opens an editor unless the current model keeps its
// readings to itself.
void CommitEditTest::modulesKeepTheirReadingsFromEdits() {
    QFETCH(QString, model);
    QFETCH(bool, editable);
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    // Built on the fixture's document and declared after the fixture, so the model is destroyed
    // before the document it was given.
    std::unique_ptr<BaseDevice::CBaseDevice> current;
    if (model == "QVI03") current = std::make_unique<BaseDevice::CQVI03>(&f.doc.document);
    if (model == "QVI06") current = std::make_unique<BaseDevice::CQVI06>(&f.doc.document);
    if (model == "QVC02") current = std::make_unique<BaseDevice::CQVC02>(&f.doc.document);
    if (model == "QVI08") current = std::make_unique<BaseDevice::CQVI08>(&f.doc.document);
    if (model == "QVC03") current = std::make_unique<BaseDevice::CQVC03>(&f.doc.document);
    if (model == "ZEF") current = std::make_unique<BaseDevice::CQVP01>(&f.doc.document);
    // A model name in the data without a matching line above leaves the pointer null and is caught
    // here.
    QVERIFY(current);
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* previous = app.m_currentDevice.exchange(current.get());
    Item row = f.Row("r.cn", true);
    QVERIFY(row);
    // The description places r.cn in a branch below the scanners, so both the monitoring item and
    // the row's direct parent are opened before the click.
    f.tree().ExpandQuietly(f.view.MonitoringItem());
    f.tree().ExpandQuietly(f.tree().GetParentItem(row));

    DoubleClickCell(f.tree(), row, 3);
    QCoreApplication::processEvents();
    // The same click is judged both ways: an edit box must open for editable models and must be
    // absent for the others.
    QCOMPARE(f.tree().ActiveEditBox() != nullptr, editable);
    // Esc closes the box without committing anything, and the wait below lets the editor go before
    // the current device is switched back.
    if (f.tree().ActiveEditBox()) QTest::keyClick(f.tree().ActiveEditBox(), Qt::Key_Escape);
    QTRY_VERIFY(!f.tree().IsEditing());
    app.m_currentDevice = previous;
}

// Supplies main with the application object that the widgets need and runs the slots of the class.
QTEST_MAIN(CommitEditTest)
#include "CommitEditTest.moc"
