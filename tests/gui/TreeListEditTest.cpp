// In-place editing: which editor a cell gets, and that every edit ends with exactly one report, whichever
// way it ends.
#include "TreeListTestSupport.h"

#include "controls/TreeListComboBox.h"
#include "controls/TreeListEditBox.h"
#include "controls/TreeListHeaderCtrl.h"
#include "controls/TreeListModel.h"
#include "fakes/RecordingUserInterface.h"
#include "resources/StringTable.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

using TreeList::CellEditor;
using TreeList::Item;

namespace {

// The ways of ending an edit that EndEditThe can play. A new value needs a case there and a row in
// the data function of the editor it suits. ChooseFromList suits only the drop-down, since its
// case casts the editor to a combo box.
enum class Way { Enter, Esc, Tab, FocusLoss, VerticalScroll, HorizontalScroll, HeaderPress, DeleteAll, CloseEditors,
                 AnotherEdit, ChooseFromList };

// A window with the view and one other input to move the focus to. Row 0 is an ordinary parameter with an
// edit box, row 1 one with a value list, row 2 a second edit-box parameter; enough rows follow to scroll.
struct EditFixture {
    EditFixture() {
        auto* layout = new QVBoxLayout(&window);
        view = new TestView(&window);
        view->Create();
        elsewhere = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(elsewhere);
        window.resize(640, 320);
        // The tests name the columns by number: 0 is the description, 1 the register number or the
        // poll period, 2 the register count, 3 the value, 4 the attribute and 5 the owner.
        AddParameterColumns(tree());

        // The facts are, in order: the name, whether it is polled, whether it is being scanned,
        // the value list, the attribute level and whether the attribute is editable. The pieces of
        // a value list are parted by colons, so the second parameter offers three.
        number.facts = {"0x0005", false, false, "int", 1, true};
        choice.facts = {"Mode", false, false, "Нет:Да:Авто", 1, true};
        other.facts = {"0x0006", false, false, "int", 1, true};
        // The two booleans ask for an edit box and for a drop-down, in that order.
        rowNumber = tree().InsertItemFast(&number, "Адрес", 28, 28, true, false, nullptr);
        tree().SetItemText(rowNumber, 3, "5");
        rowChoice = tree().InsertItemFast(&choice, "Режим", 27, 27, false, true, nullptr);
        tree().SetItemText(rowChoice, 3, "Да");
        rowOther = tree().InsertItemFast(&other, "Скорость", 28, 28, true, false, nullptr);
        tree().SetItemText(rowOther, 3, "9600");
        // The first of these plain rows also serves keysOpenTheSelectedRowsEditor as the row
        // without an editor.
        for (int i = 0; i < 40; ++i) tree().InsertItem("строка " + std::to_string(i), 0, 0, false, false, nullptr);

        window.show();
        window.activateWindow();
        // The result is kept because a QVERIFY here would leave the constructor only, and the test
        // would run on. Focus needs an active window, so each test that builds this fixture checks
        // `ok` before anything else.
        ok = QTest::qWaitForWindowActive(&window);
    }

    TestTreeListCtrl& tree() { return view->Tree(); }

    void DoubleClick(Item item, int column) { DoubleClickCell(tree(), item, column); }

    // Lets deferred deletions and queued calls run.
    static void Settle() {
        // processEvents alone can leave a deleteLater made at the same event-loop level waiting,
        // so those deletions are sent by hand first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QWidget window;
    TestView* view = nullptr;
    QLineEdit* elsewhere = nullptr;
    FakeParameter number, choice, other;
    Item rowNumber = nullptr, rowChoice = nullptr, rowOther = nullptr;
    bool ok = false;
};

// Ends the open edit in one of the ways. Keys go straight to `editor`, the open edit box or combo
// box; the other ways, apart from the choice in the list, act on the tree or the window around it
// and leave the control to notice. Callers run Settle afterwards, before they count reports.
void EndEditThe(EditFixture& f, Way way, QWidget* editor) {
    TestTreeListCtrl& tree = f.tree();
    switch (way) {
    case Way::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
    case Way::Esc: QTest::keyClick(editor, Qt::Key_Escape); break;
    case Way::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
    case Way::FocusLoss: f.elsewhere->setFocus(Qt::MouseFocusReason); break;
    // A scroll bar set to the value it already has signals nothing, so both targets differ from
    // the start at 0. The extra rows and the window's width of 640 give the bars the range for
    // them.
    case Way::VerticalScroll: tree.verticalScrollBar()->setValue(5); break;
    case Way::HorizontalScroll: tree.horizontalScrollBar()->setValue(60); break;
    case Way::HeaderPress: {
        auto& header = tree.GetHeaderCtrl();
        // The middle of the title keeps the press away from the section's edges, where a header
        // takes it for the start of a resize.
        const QPoint title(header.sectionViewportPosition(5) + header.sectionSize(5) / 2, header.height() / 2);
        QTest::mousePress(header.viewport(), Qt::LeftButton, {}, title);
        QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, title);
        break;
    }
    case Way::DeleteAll: tree.DeleteAllItems(); break;
    case Way::CloseEditors: tree.CloseEditors(); break;
    // Opens an editor on another row while the first is still open, so unlike the scrolls or Esc
    // this way leaves an edit running.
    case Way::AnotherEdit: f.DoubleClick(f.rowOther, 3); break;
    case Way::ChooseFromList: {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The click needs the popup on screen, for its rows have no useful place before. The list
        // starts with the cell's own text "Да", then "Нет", so index 1 is the "Нет" that the data
        // row expects.
        QTRY_VERIFY(list->isVisible());
        const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        break;
    }
    }
}

}  // namespace

// Lets a test column hold a Way and QFETCH take it out again. The macro specialises a template of
// Qt's, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class TreeListEditTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs the private slots in this order and calls a test once for each row that the slot
    // of the same name with _data has added.
    void chooseEditor_data();
    void chooseEditor();
    void portListComesFromTheProvider();
    void editBoxEndsWithOneReport_data();
    void editBoxEndsWithOneReport();
    void dropDownEndsWithOneReport_data();
    void dropDownEndsWithOneReport();
    void dropDownListsTheCellTextOnceAndSelected();
    void deleteAllItemsCommitsTheOpenEditFirst();
    void doubleClickOutsideTheTreeColumnEditsWithoutExpanding();
    void valueOfAPolledParameterWarnsBeforeTheEdit();
    void editBoxGrowsWithItsTextUpToTheRightEdge();
    void rowPartlyOutOfSightComesIntoSightBeforeTheEdit();
    void keysOpenTheSelectedRowsEditor_data();
    void keysOpenTheSelectedRowsEditor();
    void tabMovesThroughTheRowsCells();
    void spaceTicksACheckBox();
    void keysOpenTheContextMenu_data();
    void keysOpenTheContextMenu();
};

// A table of cells and the editor expected for each, decided by the row's flags, the parameter's
// facts and the column together. For an ordinary parameter the editors sit in columns 3 and 4, for
// a polled one in columns 1 and 3.
void TreeListEditTest::chooseEditor_data() {
    QTest::addColumn<bool>("parameter");
    QTest::addColumn<bool>("polled");
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("valueList");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<bool>("editAttr");
    QTest::addColumn<QString>("flags");  // "box", "drop", "none", "disabled"
    QTest::addColumn<bool>("locks");     // the device model locks its polled readings
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("editor");  // CellEditor
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("warn");

    // The editor travels through the table as an int, so the column needs no metatype declaration
    // for the enum.
    const int none = int(CellEditor::None), box = int(CellEditor::EditBox), drop = int(CellEditor::DropDown);
    const QString num = "int", en = "Нет:Да:Авто";
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    // parameter, polled, scanning, name, list, attributes, editAttr, flags, locks, cell, column → editor, list, warn
    row("value of a typed parameter") << true << false << false << "0x0005" << num << 1 << true << "box" << false << "5" << 3 << box << QStringList() << false;
    row("register count") << true << false << false << "0x0005" << num << 1 << true << "box" << false << "1" << 2 << none << QStringList() << false;
    row("register number") << true << false << false << "0x0005" << num << 1 << true << "box" << false << "0x0005" << 1 << none << QStringList() << false;
    row("description column") << true << false << false << "0x0005" << num << 1 << true << "box" << false << "Адрес" << 0 << none << QStringList() << false;
    // "Нет:Да:Авто" gives three pieces; the one equal to the cell's text "Да" is left out, and
    // "Нет" and "Авто" remain. The open drop-down adds the cell's text itself, so it must not come
    // from the list a second time.
    row("value list, cell text listed once") << true << false << false << "Mode" << en << 1 << true << "drop" << false << "Да" << 3 << drop << QStringList{"Нет", "Авто"} << false;
    // The list splits at its colons into five pieces. The underscore of the first turns into a
    // space, the second and the last are empty and go, the one marked <hide> goes too, and "Один
    // два" and "Три" are left.
    row("underscores, hidden and empty pieces") << true << false << false << "Mode" << "Один_два::<hide>Скрыт:Три:" << 1 << true << "drop" << false << "" << 3 << drop << QStringList{"Один два", "Три"} << false;
    // The attribute cell ignores both the row's flags and the value list: it gets a drop-down with
    // whichever of two fixed words the cell does not show. Attribute level 0 takes the editor
    // away.
    row("attribute of an editable parameter") << true << false << false << "0x0005" << num << 1 << true << "box" << false << "Редактируемый" << 4 << drop << QStringList{"Не редактируемый"} << false;
    row("attribute of a fixed parameter") << true << false << false << "0x0005" << num << 1 << false << "drop" << false << "Не редактируемый" << 4 << drop << QStringList{"Редактируемый"} << false;
    row("attribute level 0") << true << false << false << "0x0005" << num << 0 << true << "box" << false << "" << 4 << none << QStringList() << false;
    row("owner column") << true << false << false << "0x0005" << num << 1 << true << "box" << false << "Фирма" << 5 << none << QStringList() << false;
    row("disabled row") << true << false << false << "0x0005" << num << 1 << true << "disabled" << false << "5" << 3 << none << QStringList() << false;
    row("row without an editor") << true << false << false << "0x0005" << num << 1 << true << "none" << false << "5" << 3 << none << QStringList() << false;
    // The drop-down flag is enough for the value cell even with no parameter behind the row; the
    // list is then empty. The attribute cell does need a parameter.
    row("drop-down row without a parameter") << false << false << false << "" << "" << 0 << false << "drop" << false << "x" << 3 << drop << QStringList() << false;
    row("attribute without a parameter") << false << false << false << "" << "" << 0 << false << "box" << false << "x" << 4 << none << QStringList() << false;
    row("poll period") << true << true << false << "t.cur" << num << 1 << true << "box" << false << "1000" << 1 << box << QStringList() << false;
    // The editor flags govern the value, not the poll period: with neither flag set, column 1
    // still opens an edit box while column 3 does not. Disabling the row closes column 1 as well.
    row("poll period of a value the device only reports") << true << true << false << "t.cur" << num << 1 << true << "none" << false << "1000" << 1 << box << QStringList() << false;
    row("value the device only reports") << true << true << false << "t.cur" << num << 1 << true << "none" << false << "21.5" << 3 << none << QStringList() << false;
    row("poll period of a disabled row") << true << true << false << "t.cur" << num << 1 << true << "disabled" << false << "1000" << 1 << none << QStringList() << false;
    // A parameter of this name has no editor for its poll period. The name stands in capitals
    // here, so a comparison that minds case could miss it.
    row("poll period of r.oe.s") << true << true << false << "R.OE.S" << num << 1 << true << "box" << false << "" << 1 << none << QStringList() << false;
    row("polled value, idle") << true << true << false << "t.cur" << num << 1 << true << "box" << false << "21.5" << 3 << box << QStringList() << false;
    // Only the scanning flag differs from the case before, and only the warning changes with it:
    // the edit box is offered all the same.
    row("polled value, being polled") << true << true << true << "t.cur" << num << 1 << true << "box" << false << "21.5" << 3 << box << QStringList() << true;
    // The lock takes both a model that locks and a name it lists: rd.st under such a model gets no
    // editor, while t.cur under the same model and SRD under a model without locks keep theirs.
    row("polled reading locked by the model") << true << true << true << "rd.st" << num << 1 << true << "box" << true << "0x01" << 3 << none << QStringList() << false;
    row("polled value, model locks others") << true << true << false << "t.cur" << num << 1 << true << "box" << true << "21.5" << 3 << box << QStringList() << false;
    row("listed name, model locks nothing") << true << true << false << "SRD" << num << 1 << true << "box" << false << "0" << 3 << box << QStringList() << false;
    row("polled row, other column") << true << true << false << "t.cur" << num << 1 << true << "box" << false << "" << 4 << none << QStringList() << false;
    // For a polled value neither the drop-down flag nor the value list counts, so the expected
    // list is empty.
    row("polled row with a value list is still an edit box") << true << true << false << "t.cur" << en << 1 << true << "drop" << false << "Да" << 3 << box << QStringList() << false;
}

// Asks ChooseEditor for its decision alone. No editor opens, so the tree needs neither a window on
// screen nor the focus.
void TreeListEditTest::chooseEditor() {
    QFETCH(bool, parameter);
    QFETCH(bool, polled);
    QFETCH(bool, scanning);
    QFETCH(QString, name);
    QFETCH(QString, valueList);
    QFETCH(int, attributes);
    QFETCH(bool, editAttr);
    QFETCH(QString, flags);
    QFETCH(bool, locks);
    QFETCH(QString, cell);
    QFETCH(int, column);
    QFETCH(int, editor);
    QFETCH(QStringList, list);
    QFETCH(bool, warn);

    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    tree.locksPolledValues = locks;
    FakeParameter p;
    p.facts = {name.toStdString(), polled, scanning, valueList.toStdString(), attributes, editAttr};
    // "disabled" starts with the same edit-box flag as "box", so that the row loses its editor
    // through SetItemDisabled and not for want of a flag. "none" sets neither flag.
    Item row = tree.InsertItemFast(parameter ? &p : nullptr, "строка", 0, 0, flags == "box" || flags == "disabled",
                                   flags == "drop", nullptr);
    if (flags == "disabled") tree.SetItemDisabled(row, true, false, false);
    // Set before the question, because the offered list depends on the text in the cell.
    tree.SetItemText(row, column, cell.toStdString());

    const TreeList::EditorChoice choice = tree.ChooseEditor(row, column);
    QCOMPARE(int(choice.editor), editor);
    QStringList items;
    for (const std::string& s : choice.listItems) items << QString::fromStdString(s);
    QCOMPARE(items, list);
    QCOMPARE(choice.warnPolling, warn);
}

// For the parameter named Port the provider's answer takes the place of the parameter's own list
// and is written back into its facts, joined by colons. The cell's text is left out as with any
// list: three ports with ttyS0 in the cell give two items, and an empty answer gives none.
void TreeListEditTest::portListComesFromTheProvider() {
    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    FakeParameter port;
    port.facts = {"Port", false, false, "ttyS0:ttyS1", 1, true};
    Item row = tree.InsertItemFast(&port, "Порт", 27, 27, false, true, nullptr);
    tree.SetItemText(row, 3, "ttyS0");

    // Without a provider the parameter's own list stays.
    TreeList::EditorChoice choice = tree.ChooseEditor(row, 3);
    QCOMPARE(choice.listItems, std::vector<std::string>{"ttyS1"});

    tree.SetSerialPortProvider([] { return std::vector<std::string>{"ttyS0", "ttyUSB0", "ttyACM0"}; });
    choice = tree.ChooseEditor(row, 3);
    QCOMPARE(choice.listItems, (std::vector<std::string>{"ttyUSB0", "ttyACM0"}));
    QCOMPARE(port.facts.valueList, std::string("ttyS0:ttyUSB0:ttyACM0"));

    tree.SetSerialPortProvider([] { return std::vector<std::string>{}; });
    QVERIFY(tree.ChooseEditor(row, 3).listItems.empty());
}

// `stored` tells whether the typed text ends up in the cell; of these ways only Esc drops it.
void TreeListEditTest::editBoxEndsWithOneReport_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Enter") << Way::Enter << true;
    QTest::newRow("Esc") << Way::Esc << false;
    QTest::newRow("Tab") << Way::Tab << true;
    QTest::newRow("focus moves elsewhere") << Way::FocusLoss << true;
    QTest::newRow("vertical scroll") << Way::VerticalScroll << true;
    QTest::newRow("horizontal scroll") << Way::HorizontalScroll << true;
    QTest::newRow("header press") << Way::HeaderPress << true;
    QTest::newRow("all rows deleted") << Way::DeleteAll << true;
    QTest::newRow("editors closed") << Way::CloseEditors << true;
    QTest::newRow("another edit begins") << Way::AnotherEdit << true;
}

// Types over the "5" in a cell, ends the edit in one way and counts the reports twice: once
// straight after, and again after a focus change and CloseEditors, when a second report of the
// same edit would show.
void TreeListEditTest::editBoxEndsWithOneReport() {
    QFETCH(Way, way);
    QFETCH(bool, stored);
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    f.DoubleClick(f.rowNumber, 3);
    TreeList::CTreeListEditBox* box = tree.ActiveEditBox();
    QVERIFY(box);
    // Without the focus in the box first, moving it elsewhere would take nothing away and the
    // FocusLoss way would test nothing.
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->text(), QString("5"));
    // The box opens with its text selected, so the typing replaces it: the report below expects
    // "77" and not "577".
    QTest::keyClicks(box, "77");

    EndEditThe(f, way, box);
    EditFixture::Settle();
    // One report even where the next editor is open already, since an edit is reported at its end
    // and not at its start.
    QCOMPARE(tree.reports.size(), std::size_t(1));
    // Another edit follows at once: the one begun, or (Tab) the row's next cell with an editor.
    const bool followed = way == Way::AnotherEdit || way == Way::Tab;
    if (way == Way::AnotherEdit) {
        QVERIFY(tree.ActiveEditBox());
        QCOMPARE(tree.ActiveEditBox()->GetItem(), f.rowOther);
    } else if (way == Way::Tab) {
        QVERIFY(tree.ActiveComboBox());
        QCOMPARE(tree.ActiveComboBox()->GetItem(), f.rowNumber);
        QCOMPARE(tree.ActiveComboBox()->GetColumn(), 4);
    } else {
        QVERIFY(!tree.IsEditing());
    }
    // Whatever follows must not report the same edit again.
    f.elsewhere->setFocus();
    tree.CloseEditors();
    EditFixture::Settle();
    // The editor that AnotherEdit or Tab left open was closed just above and adds a report of its
    // own. The edit under test stays the first in the list.
    QCOMPARE(tree.reports.size(), std::size_t(followed ? 2 : 1));
    const auto& report = tree.reports[0];
    QVERIFY(report.fromEditBox);
    QCOMPARE(report.end.item, f.rowNumber);
    QCOMPARE(report.end.column, 3);
    // The typed text is reported for Esc as well; only the cancelled mark tells that it must not
    // reach the cell.
    QCOMPARE(report.end.text, std::string("77"));
    QCOMPARE(report.end.cancelled, !stored);
    QCOMPARE(report.end.tab, way == Way::Tab);
    QCOMPARE(report.cellBefore, std::string("5"));  // reported while the row still lives

    // The row is gone with the others, so there is no cell left to compare.
    if (way == Way::DeleteAll) {
        QCOMPARE(tree.GetCount(), 0);
        QVERIFY(!tree.IsEditing());
        return;
    }
    QCOMPARE(tree.GetItemText(f.rowNumber, 3), std::string(stored ? "77" : "5"));
}

// The report and the cell agree in every case but the deletion of all rows: there "Нет" is still
// reported, and the cell reads as empty afterwards because its row no longer exists.
void TreeListEditTest::dropDownEndsWithOneReport_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("moveFirst");  // Down before ending: the current item becomes "Нет"
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("cellAfter");
    QTest::newRow("item chosen from the list") << Way::ChooseFromList << false << "Нет" << "Нет";
    QTest::newRow("Enter") << Way::Enter << true << "Нет" << "Нет";
    QTest::newRow("Esc puts the first text back") << Way::Esc << true << "Да" << "Да";
    QTest::newRow("Tab") << Way::Tab << true << "Нет" << "Нет";
    QTest::newRow("focus moves elsewhere") << Way::FocusLoss << true << "Нет" << "Нет";
    QTest::newRow("scroll") << Way::VerticalScroll << true << "Нет" << "Нет";
    QTest::newRow("header press") << Way::HeaderPress << true << "Нет" << "Нет";
    QTest::newRow("all rows deleted") << Way::DeleteAll << true << "Нет" << "";
    // An edit that changed nothing is reported too, with the text it began with.
    QTest::newRow("unchanged, focus moves") << Way::FocusLoss << false << "Да" << "Да";
}

void TreeListEditTest::dropDownEndsWithOneReport() {
    QFETCH(Way, way);
    QFETCH(bool, moveFirst);
    QFETCH(QString, reported);
    QFETCH(QString, cellAfter);
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    f.DoubleClick(f.rowChoice, 3);
    TreeList::CTreeListComboBox* combo = tree.ActiveComboBox();
    QVERIFY(combo);
    QTRY_VERIFY(combo->hasFocus());
    // The open list reads "Да", "Нет", "Авто" with the first item current, so one Down lands on
    // "Нет".
    if (moveFirst) {
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QString("Нет"));
        QVERIFY(tree.IsEditing());  // moving through the list is no end
    }

    EndEditThe(f, way, combo);
    EditFixture::Settle();
    QCOMPARE(tree.reports.size(), std::size_t(1));
    // Tab opens the row's next cell with an editor (its attribute), which closes here with a report of its own.
    f.elsewhere->setFocus();
    tree.CloseEditors();
    EditFixture::Settle();

    QCOMPARE(tree.reports.size(), std::size_t(way == Way::Tab ? 2 : 1));
    const auto& report = tree.reports[0];
    QVERIFY(!report.fromEditBox);
    QCOMPARE(report.end.column, 3);
    // Unlike the edit box, the drop-down reports its first text on Esc: after the move to "Нет"
    // the report says "Да".
    QCOMPARE(QString::fromStdString(report.end.text), reported);
    QCOMPARE(report.end.cancelled, way == Way::Esc);
    QVERIFY(!tree.IsEditing());
    QCOMPARE(QString::fromStdString(tree.GetItemText(f.rowChoice, 3)), cellAfter);
}

// The cell's own text leads the list and is current; the other values follow in their own order.
// "Нет:Да:Авто" with "Да" in the cell therefore shows "Да", "Нет", "Авто".
void TreeListEditTest::dropDownListsTheCellTextOnceAndSelected() {
    EditFixture f;
    QVERIFY(f.ok);
    f.DoubleClick(f.rowChoice, 3);
    TreeList::CTreeListComboBox* combo = f.tree().ActiveComboBox();
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    QCOMPARE(items, (QStringList{"Да", "Нет", "Авто"}));
    QCOMPARE(combo->currentText(), QString("Да"));

    // An empty cell is shown as a blank item, and choosing it leaves the cell empty.
    f.tree().CloseEditors();
    f.tree().SetItemText(f.rowChoice, 3, "");
    f.DoubleClick(f.rowChoice, 3);
    combo = f.tree().ActiveComboBox();
    QVERIFY(combo);
    QCOMPARE(combo->itemText(0), QString(" "));
    // Return accepts the blank item. Its single space is there for show: the report and the cell
    // both get an empty string.
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(f.tree().reports.back().end.text, std::string());
    QCOMPARE(f.tree().GetItemText(f.rowChoice, 3), std::string());
}

void TreeListEditTest::deleteAllItemsCommitsTheOpenEditFirst() {
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // Each entry pairs the cell's text at the moment of the signal with the text the signal
    // carries. "19200|19200" thus proves that the row was still there and already held the new
    // value; a signal sent before the store would have "9600" on the left.
    std::vector<std::string> seenAtReport;
    QObject::connect(&tree, &TreeList::CTreeListCtrl::editEnded, &tree,
                     [&](Item item, int column, const QString& text, bool) {
                         seenAtReport.push_back(tree.GetItemText(item, column) + "|" + text.toStdString());
                     });
    f.DoubleClick(f.rowOther, 3);
    QVERIFY(tree.ActiveEditBox());
    QTest::keyClicks(tree.ActiveEditBox(), "19200");
    // The checks that follow come before any Settle, so the report has to be made within this call
    // and not queued for later.
    QVERIFY(tree.DeleteAllItems());
    // The edit was stored in its row before the rows went.
    QCOMPARE(seenAtReport, std::vector<std::string>{"19200|19200"});
    QCOMPARE(tree.GetCount(), 0);
    QCOMPARE(tree.GetModel().rowCount(), 0);
    QVERIFY(!tree.IsEditing());
    // Run last, so that a second report still waiting in the queue would be counted too.
    EditFixture::Settle();
    QCOMPARE(tree.reports.size(), std::size_t(1));
}

void TreeListEditTest::doubleClickOutsideTheTreeColumnEditsWithoutExpanding() {
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // A child gives the row something to expand. Without one, the check that a double click in
    // column 3 leaves it closed would say little.
    tree.InsertItem("бит 0", 38, 38, false, false, f.rowNumber);
    QVERIFY(!tree.IsExpanded(f.rowNumber));
    f.DoubleClick(f.rowNumber, 3);
    QVERIFY(!tree.IsExpanded(f.rowNumber));
    QVERIFY(tree.ActiveEditBox());
    QCOMPARE(tree.GetCurrentItem(), f.rowNumber);

    f.DoubleClick(f.rowNumber, 0);
    QVERIFY(tree.IsExpanded(f.rowNumber));
    QVERIFY(!tree.IsEditing());  // column 0 has no editor; the open edit ended on the press
    QCOMPARE(tree.reports.size(), std::size_t(1));
}

void TreeListEditTest::valueOfAPolledParameterWarnsBeforeTheEdit() {
    // Records message boxes for this test, so the warning waits for nobody. It has to be in place
    // before the double click brings the warning up.
    ScopedUserInterface scoped;
    EditFixture f;
    QVERIFY(f.ok);
    FakeParameter polled;
    // Polled and being scanned, the two facts that together make ChooseEditor ask for the warning.
    polled.facts = {"t.cur", true, true, "float", 1, true};
    Item row = f.tree().InsertItemFast(&polled, "Температура", 26, 26, true, false, nullptr, f.rowNumber);
    f.tree().SetItemText(row, 3, "21.5");
    f.DoubleClick(row, 3);
    // Exactly one box, and the editor is open after it: the warning informs and does not stop the
    // edit.
    QCOMPARE(scoped.ui.boxes.size(), std::size_t(1));
    QCOMPARE(scoped.ui.boxes[0].text, Resources::String(208));
    QCOMPARE(scoped.ui.boxes[0].style, Mb::IconWarning);
    QVERIFY(f.tree().ActiveEditBox());

    // Scan results may rewrite the cell meanwhile; the box keeps what is typed.
    QTest::keyClicks(f.tree().ActiveEditBox(), "30");
    f.tree().SetItemText(row, 3, "22.0");
    QCOMPARE(f.tree().ActiveEditBox()->text(), QString("30"));
}

void TreeListEditTest::editBoxGrowsWithItsTextUpToTheRightEdge() {
    EditFixture f;
    QVERIFY(f.ok);
    f.window.resize(1300, 320);  // every column in sight
    // The resize takes effect through the event loop, and the widths measured below depend on the
    // viewport's new size.
    QTRY_VERIFY(f.tree().viewport()->width() > f.tree().GetTotalWidth());
    TestTreeListCtrl& tree = f.tree();
    f.DoubleClick(f.rowNumber, 3);
    TreeList::CTreeListEditBox* box = tree.ActiveEditBox();
    QVERIFY(box);
    const int initial = box->width();
    QTest::keyClicks(box, "123456789012345678901234567890");
    QVERIFY(box->width() > initial);
    // So many digits need more room than the viewport has. The box then stops growing with its
    // right edge, position plus width, exactly at the viewport's width.
    QTest::keyClicks(box, QString(200, QChar('8')));
    QCOMPARE(box->x() + box->width(), tree.viewport()->width());
}

void TreeListEditTest::rowPartlyOutOfSightComesIntoSightBeforeTheEdit() {
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // A place other than 0, compared again at the end: bringing the row into sight may scroll down
    // but not sideways.
    tree.horizontalScrollBar()->setValue(90);
    // Make the bottom edge cut a row in half.
    const int rowHeight = tree.GetItemRect(f.rowNumber, 0).height();
    // With rows 20 high and a viewport of 247, cutBy is 7 and the window grows by 10 - 7 = 3. The
    // viewport becomes 250 high, and 250 % 20 = 10 shows half of the last row.
    const int cutBy = tree.viewport()->height() % rowHeight;
    f.window.resize(f.window.width(), f.window.height() + rowHeight / 2 - cutBy);
    QTRY_COMPARE(tree.viewport()->height() % rowHeight, rowHeight / 2);
    // Three pixels above the edge lies within the visible half of the cut row, so HitTest finds
    // that row.
    const int bottom = tree.viewport()->height() - 3;
    Item cut = tree.HitTest(QPoint(10, bottom));
    QVERIFY(cut);
    QVERIFY(tree.GetItemRect(cut, 0).bottom() >= tree.viewport()->height());
    f.rowNumber = cut;
    // The cut row is one of the plain rows, so it gets the edit-box flag and a parameter here;
    // without the flag column 3 would have no editor to open.
    tree.SetItemEditBox(cut, true);
    FakeParameter p;
    p.facts = {"0x0010", false, false, "int", 1, true};
    tree.SetItemObject(cut, &p);

    // The x is that of the cell's centre, but the y stays in the visible strip, because the centre
    // itself lies at the cut. Press, release and double click are sent singly to hold that height.
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, QPoint(CellCentre(tree, cut, 3).x(), bottom));
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, QPoint(CellCentre(tree, cut, 3).x(), bottom));
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, QPoint(CellCentre(tree, cut, 3).x(), bottom));
    QVERIFY(tree.ActiveEditBox());
    QVERIFY(tree.viewport()->rect().contains(tree.ActiveEditBox()->geometry()));
    QCOMPARE(tree.horizontalScrollBar()->value(), 90);
    // What the view does on its own after a click (bring the current cell into sight) ends nothing.
    tree.scrollTo(tree.currentIndex());
    QVERIFY(tree.IsEditing());
}

// ---- the keyboard ----

void TreeListEditTest::keysOpenTheSelectedRowsEditor_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("editor");  // CellEditor
    const int box = int(CellEditor::EditBox), drop = int(CellEditor::DropDown);
    QTest::newRow("F2, a value") << int(Qt::Key_F2) << 0 << "number" << box;
    QTest::newRow("Return, a value list") << int(Qt::Key_Return) << 0 << "choice" << drop;
    // Qt marks the keypad's Enter with KeypadModifier, so a check for no modifiers at all would
    // turn it away.
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "number" << box;
    QTest::newRow("Space, a value") << int(Qt::Key_Space) << 0 << "number" << box;
    QTest::newRow("Space, a value list") << int(Qt::Key_Space) << 0 << "choice" << drop;
    QTest::newRow("F2, a row without an editor") << int(Qt::Key_F2) << 0 << "plain" << int(CellEditor::None);
}

void TreeListEditTest::keysOpenTheSelectedRowsEditor() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, row);
    QFETCH(int, editor);
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // Any other name means the row after rowOther, a plain one with no editor flag.
    const Item item = row == "number" ? f.rowNumber : row == "choice" ? f.rowChoice : tree.GetNextSiblingItem(f.rowOther);
    // A single click in column 0 selects the row and brings the focus to the tree without opening
    // an editor.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, item, 0));
    QCOMPARE(tree.GetSelectedItem(), item);
    QTRY_VERIFY(tree.hasFocus());

    QTest::keyClick(&tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    EditFixture::Settle();
    // The key acts on the selected row and must not move the selection.
    QCOMPARE(tree.GetSelectedItem(), item);
    if (editor == int(CellEditor::None)) {
        QVERIFY(!tree.IsEditing());
        return;
    }
    QWidget* open = editor == int(CellEditor::EditBox) ? static_cast<QWidget*>(tree.ActiveEditBox())
                                                       : static_cast<QWidget*>(tree.ActiveComboBox());
    QVERIFY(open);
    QTRY_VERIFY(open->hasFocus());
    // No column was chosen by the click, which went to column 0: the key goes to the value in
    // column 3 by itself.
    QCOMPARE(editor == int(CellEditor::EditBox) ? tree.ActiveEditBox()->GetColumn() : tree.ActiveComboBox()->GetColumn(), 3);
    // What a person types next goes into the cell.
    if (auto* box = tree.ActiveEditBox()) {
        QTest::keyClicks(box, "42");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(tree.GetItemText(item, 3), std::string("42"));
    }
}

// Tab ends the edit of a cell and opens the row's next cell that has an editor, Shift+Tab the one before.
void TreeListEditTest::tabMovesThroughTheRowsCells() {
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // With this word in the cell the drop-down lists it first and the other word second, so the
    // single Down further on picks "Не редактируемый".
    tree.SetItemText(f.rowNumber, 4, "Редактируемый");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, f.rowNumber, 0));
    QTest::keyClick(&tree, Qt::Key_F2);
    QVERIFY(tree.ActiveEditBox());
    QTest::keyClicks(tree.ActiveEditBox(), "7");
    QTest::keyClick(tree.ActiveEditBox(), Qt::Key_Tab);
    EditFixture::Settle();
    QCOMPARE(tree.GetItemText(f.rowNumber, 3), std::string("7"));
    TreeList::CTreeListComboBox* combo = tree.ActiveComboBox();
    QVERIFY(combo);
    QCOMPARE(combo->GetColumn(), 4);
    QTRY_VERIFY(combo->hasFocus());

    QTest::keyClick(combo, Qt::Key_Down);
    // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(combo, Qt::Key_Backtab, Qt::ShiftModifier);
    EditFixture::Settle();
    QCOMPARE(tree.GetItemText(f.rowNumber, 4), std::string("Не редактируемый"));
    QVERIFY(tree.ActiveEditBox());
    QCOMPARE(tree.ActiveEditBox()->GetColumn(), 3);
    QTRY_VERIFY(tree.ActiveEditBox()->hasFocus());

    // Shift+Tab from the first cell, Tab from the last: the edit ends and the row keeps the focus.
    QTest::keyClick(tree.ActiveEditBox(), Qt::Key_Backtab, Qt::ShiftModifier);
    EditFixture::Settle();
    QVERIFY(!tree.IsEditing());
    QTRY_VERIFY(tree.hasFocus());
    // Three edits, three reports: the value, the attribute, and the value again, opened by
    // Shift+Tab and left as it was.
    QCOMPARE(tree.reports.size(), std::size_t(3));
}

void TreeListEditTest::spaceTicksACheckBox() {
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // A polled row: an editor of its own and a check box.
    FakeParameter polled;
    polled.facts = {"t.cur", true, false, "float", 1, true};
    Item row = tree.InsertItemFast(&polled, "Температура", 26, 26, true, false, nullptr, f.rowNumber);
    // The state image gives the row a check box beside its edit-box flag, so Space could mean
    // either. The check box wins: each press switches the image between 1 and 3 and sends
    // stateIconClicked, so two presses end at 1 with two ticks, and no editor opens.
    tree.SetItemStateImage(row, 1);
    int ticks = 0;
    QObject::connect(&tree, &TreeList::CTreeListCtrl::stateIconClicked, &tree, [&](Item item) {
        if (item == row) ++ticks;
    });
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, row, 0));
    QTest::keyClick(&tree, Qt::Key_Space);
    EditFixture::Settle();
    QCOMPARE(tree.GetItemStateImage(row), 3);
    QTest::keyClick(&tree, Qt::Key_Space);
    EditFixture::Settle();
    QCOMPARE(tree.GetItemStateImage(row), 1);
    QCOMPARE(ticks, 2);
    QVERIFY(!tree.IsEditing());
    QCOMPARE(tree.GetSelectedItem(), row);
}

void TreeListEditTest::keysOpenTheContextMenu_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Shift+F10") << "shift+f10";
    QTest::newRow("the Menu key") << "menu";
    QTest::newRow("Qt's context-menu event") << "event";
}

// The menu of a key belongs to the selected row and opens at that row, wherever the mouse pointer is.
void TreeListEditTest::keysOpenTheContextMenu() {
    QFETCH(QString, way);
    EditFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // Each request for a menu is kept with its row and its place on the screen, which is mapped
    // back to the viewport further down.
    std::vector<std::pair<Item, QPoint>> clicks;
    QObject::connect(&tree, &TreeList::CTreeListCtrl::rightClicked, &tree,
                     [&](Item item, const QPoint& at) { clicks.emplace_back(item, at); });
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, f.rowOther, 0));
    // Parks the pointer near the bottom left corner, away from the selected row, so that a menu
    // opened at the pointer fails the check of its place.
    QTest::mouseMove(tree.viewport(), QPoint(5, tree.viewport()->height() - 5));
    if (way == "shift+f10") {
        QTest::keyClick(&tree, Qt::Key_F10, Qt::ShiftModifier);
    } else if (way == "menu") {
        QTest::keyClick(&tree, Qt::Key_Menu);
    } else {
        // The event's own position points away from the selected row as well. Its reason is the
        // keyboard, so the row must come from the selection and not from that position.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), tree.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&tree, &event);
    }
    EditFixture::Settle();
    // A request answered both as a key and as a context-menu event would count two here.
    QCOMPARE(clicks.size(), std::size_t(1));
    QCOMPARE(clicks[0].first, f.rowOther);
    const QRect row = tree.GetItemRect(f.rowOther, 0);
    const QPoint at = tree.viewport()->mapFromGlobal(clicks[0].second);
    // QRect::bottom() is the last pixel inside, so the added 1 admits a menu hung exactly under
    // the row: for a top of 40 and a height of 20, bottom() is 59 and a y of 60 still passes.
    QVERIFY2(at.y() >= row.top() && at.y() <= row.bottom() + 1 && at.x() >= row.left(),
             qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
}

// Builds the QApplication the widgets need and runs the tests. The class with Q_OBJECT lives in a
// .cpp file, so its moc output is included here, after the class is complete.
QTEST_MAIN(TreeListEditTest)
#include "TreeListEditTest.moc"
