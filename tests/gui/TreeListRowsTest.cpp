// The rows of the tree-list control as the model fills them through TreeRows, the item model behind them,
// and the order CompareItems gives.
#include "TreeListTestSupport.h"

#include "controls/TreeListModel.h"
#include "fakes/RecordingUserInterface.h"
#include "model/NetRS485prg.h"
#include "model/Parameter.h"

#include <QAbstractItemModelTester>

using TreeList::Item;

// Builds small trees in memory and checks the rows through exact texts, handles, colours and
// counts. Qt Test calls the private slots in turn, and each one makes its own objects, so nothing
// carries over between tests. Several tests fill the control through a TreeRows reference and then
// use the control itself for deleting, counting and reading back. compareTexts_data supplies one
// pair of texts per ordering rule to compareTexts, and the last test applies that order to whole
// groups of siblings. Item handles are kept across insertions and sorts, so the tests also depend
// on a handle staying with its row.
class TreeListRowsTest : public QObject {
    Q_OBJECT

private slots:
    void modelStaysConsistentThroughEveryChange();
    void insertionPlacesRowsAsAsked();
    void rowTextsAndColours();
    void setItemTextsKeepsNullColumnsAndPortSettingsColumnOne();
    void theModelsOwnClassesAreKnown();
    void navigationFollowsTheTree();
    void deletedRowsAreRefusedAndCounted();
    void editorFlagsExcludeEachOther();
    void compareTexts_data();
    void compareTexts();
    void sortChildrenIsOneLevelAndDescendingIsReverse();
};

namespace {

// Follows the sibling chain from the first child until it gives null, so the result is in display
// order. A null parent yields the top-level rows, and a row without children yields an empty
// vector.
std::vector<std::string> ChildTexts(const TreeList::CTreeListCtrl& tree, Item parent) {
    std::vector<std::string> texts;
    for (Item i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i)) texts.push_back(tree.GetItemText(i, 0));
    return texts;
}

}  // namespace

void TreeListRowsTest::modelStaysConsistentThroughEveryChange() {
    TestTreeListCtrl tree;
    // The tester listens to the model's signals from here on, so it must be attached before the
    // first column or row. Any inconsistent signal in the steps below becomes a test failure.
    QAbstractItemModelTester tester(&tree.GetModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    AddParameterColumns(tree);
    FakeBranch branch;
    Item top = tree.InsertItemFast(&branch, "Прибор", 1, 1, false, false, nullptr);
    Item a = tree.InsertItem("Канал 10", 0, 0, false, false, top);
    tree.InsertItem("Канал 2", 0, 0, false, false, top);
    // Inserting at the front leaves the order 1, 10, 2, so the ascending sort below really has to
    // move rows.
    Item c = tree.InsertItem("Канал 1", 0, 0, false, false, top, TreeList::InsertFirst());
    // Gives the sort a row with a child to move, and DeleteChildren something to remove.
    tree.InsertItem("Вложенный", 0, 0, false, false, a);
    tree.Expand(top);
    tree.SelectItem(a);
    tree.SetItemText(c, 3, "12.5");
    tree.SetItemTexts(a, {std::string("1"), std::nullopt, std::string("x")}, TreeList::Colours::Red);
    tree.SetItemStateImage(c, 3);
    // Ascending turns 1, 10, 2 into 1, 2, 10: the selected row a goes from the second place to the
    // last.
    QVERIFY(tree.SortChildren(0, true, top));
    QCOMPARE(tree.GetSelectedItem(), a);  // the selection follows its row through the sort
    QVERIFY(tree.SortChildren(0, false, top));
    tree.DeleteChildren(a);
    QVERIFY(tree.DeleteItem(c));
    // Columns 0 to 6 exist already, so this appends an eighth one while rows are present.
    tree.InsertColumn(7, "Ещё", 0, 50);
    QVERIFY(tree.DeleteAllItems());
    // An emptied model must accept rows again, and the count must restart from zero.
    tree.InsertItem("Снова", 0, 0, false, false, nullptr);
    QCOMPARE(tree.GetCount(), 1);
}

void TreeListRowsTest::insertionPlacesRowsAsAsked() {
    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    TreeList::TreeRows& rows = tree;
    FakeBranch branch, other;
    Item top = rows.InsertItemFast(&branch, "ветвь", 0, 0, false, false, nullptr);
    Item elsewhere = rows.InsertItemFast(&other, "другая", 0, 0, false, false, nullptr);
    // The children develop as b; b d; b c d; a b c d; then e after d, which is the end; then f,
    // also at the end. Leaving out the last argument appends.
    Item b = rows.InsertItemFast(nullptr, "b", 0, 0, false, false, top);
    Item d = rows.InsertItemFast(nullptr, "d", 0, 0, false, false, top);
    rows.InsertItemFast(nullptr, "c", 0, 0, false, false, top, b);
    rows.InsertItemFast(nullptr, "a", 0, 0, false, false, top, TreeList::InsertFirst());
    rows.InsertItemFast(nullptr, "e", 0, 0, false, false, top, d);
    // An insert-after row of another parent means last.
    rows.InsertItemFast(nullptr, "f", 0, 0, false, false, top, elsewhere);
    QCOMPARE(ChildTexts(tree, top), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    QCOMPARE(rows.GetItemObject(top), &branch);
    QCOMPARE(rows.GetItemObject(b), nullptr);
    // Two top-level rows plus six children: the count covers all levels.
    QCOMPARE(tree.GetCount(), 8);
}

void TreeListRowsTest::rowTextsAndColours() {
    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    TreeList::TreeRows& rows = tree;
    FakeParameter p;
    Item row = rows.InsertItemFast(&p, "Адрес прибора", 28, 28, true, false, nullptr);
    QCOMPARE(rows.GetItemText(row, 0), std::string("Адрес прибора"));
    // A column that was not written reads as an empty text, not as an error.
    QCOMPARE(rows.GetItemText(row, 5), std::string());
    // The row's texts are not bounded by the control's columns, which end at 6 here. Writing
    // column 9 leaves the skipped column 8 empty.
    QVERIFY(rows.SetItemText(row, 9, "дальше последнего столбца"));
    QCOMPARE(rows.GetItemText(row, 9), std::string("дальше последнего столбца"));
    QCOMPARE(rows.GetItemText(row, 8), std::string());
    QVERIFY(!rows.SetItemText(row, -1, "x"));

    QVERIFY(rows.SetItemColor(row, TreeList::Colours::Green, false));
    QCOMPARE(tree.GetItemColor(row), TreeList::Colours::Green);
    // The model shows 0x00BBGGRR colours as the colours they name.
    const QModelIndex index = tree.GetModel().index(0, 0);
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0xC8, 0));
    rows.SetItemColor(row, TreeList::Colours::Blue, false);
    // Blue tells the byte order apart: with red and blue swapped it would come out as (0xFF, 0x40,
    // 0x40). Green cannot show that, because its red and blue parts are both 0.
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), QColor(0x40, 0x40, 0xFF));

    QCOMPARE(rows.GetItemStateImage(row), 0);
    rows.SetItemStateImage(row, 3);
    QCOMPARE(rows.GetItemStateImage(row), 3);
    QCOMPARE(index.data(TreeList::CTreeListModel::StateImageRole).toInt(), 3);
}

void TreeListRowsTest::setItemTextsKeepsNullColumnsAndPortSettingsColumnOne() {
    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    TreeList::TreeRows& rows = tree;
    FakeBranch branch;
    FakePortSettings portSettings;
    FakeParameter p, q;
    // The two rows differ in what their parent holds: a plain branch here, port settings below.
    // The control asks KeepsColumnOneText about the parent's object, not the row's own.
    Item ordinary = rows.InsertItemFast(&p, "Скорость", 27, 27, false, true, rows.InsertItemFast(&branch, "Сеть", 4, 4, false, false, nullptr));
    Item port = rows.InsertItemFast(&q, "Порт", 27, 27, false, true,
                                    rows.InsertItemFast(&portSettings, "Сетевые параметры программы", 19, 19, false, false, nullptr));
    for (Item item : {ordinary, port}) {
        for (int column = 1; column <= 6; ++column) rows.SetItemText(item, column, "old" + std::to_string(column));
        // The texts start at column 1, so index n belongs to column n + 1. Entries left unset are
        // null and keep the old text.
        TreeList::ColumnTexts texts;
        texts[0] = "new1";  // column 1
        texts[2] = "new3";  // column 3
        texts[5] = "";      // column 6: given, empty
        QVERIFY(rows.SetItemTexts(item, texts, TreeList::Colours::Red));
        QCOMPARE(tree.GetItemColor(item), TreeList::Colours::Red);
        QCOMPARE(rows.GetItemText(item, 2), std::string("old2"));
        QCOMPARE(rows.GetItemText(item, 3), std::string("new3"));
        QCOMPARE(rows.GetItemText(item, 4), std::string("old4"));
        QCOMPARE(rows.GetItemText(item, 5), std::string("old5"));
        // An empty string counts as a given value: "old6" is replaced by nothing, while the null
        // entries above kept "old2", "old4" and "old5".
        QCOMPARE(rows.GetItemText(item, 6), std::string());
    }
    QCOMPARE(rows.GetItemText(ordinary, 1), std::string("new1"));
    QCOMPARE(rows.GetItemText(port, 1), std::string("old1"));
}

void TreeListRowsTest::theModelsOwnClassesAreKnown() {
    // The plain control is used here, without the test overrides, so its own handling of Parameter
    // and NetRS485prg is what answers.
    TreeList::CTreeListCtrl tree;
    AddParameterColumns(tree);
    Elements::NetRS485prg portSettings;
    Parameter port("Port"), mode("Mode"), period("t.cur"), output("r.oe.s");
    port.m_type = "ttyS0";
    mode.m_type = "Нет:Да_и_нет";
    mode.m_attributes = 1;
    mode.m_editAttr = 0;
    QVERIFY(period.InitScanTimer());
    QVERIFY(output.InitScanTimer());

    Item settings = tree.InsertItemFast(&portSettings, "Сетевые параметры программы", 19, 19, false, false, nullptr);
    Item portRow = tree.InsertItemFast(&port, "Порт", 27, 27, false, true, settings);
    tree.SetItemText(portRow, 1, "Port");
    // Column 1 is offered a new text but keeps "Port", because the parent row holds the port
    // settings. Column 3 takes "ttyS0", which the editor choice below depends on.
    tree.SetItemTexts(portRow, {std::string("другое"), std::nullopt, std::string("ttyS0")}, 0);
    QCOMPARE(tree.GetItemText(portRow, 1), std::string("Port"));
    tree.SetSerialPortProvider([] { return std::vector<std::string>{"ttyS0", "ttyUSB1"}; });
    // The provider names two ports, but the one already in the cell is left out of the list.
    QCOMPARE(tree.ChooseEditor(portRow, 3).listItems, std::vector<std::string>{"ttyUSB1"});
    // Choosing the editor also changes the parameter: its value list becomes all the provided
    // ports, joined by colons, including the current one.
    QCOMPARE(port.m_type, std::string("ttyS0:ttyUSB1"));

    Item modeRow = tree.InsertItemFast(&mode, "Режим", 27, 27, false, true, nullptr);
    tree.SetItemText(modeRow, 3, "Нет");
    // "Нет" is in the cell and therefore left out, and the underscores of "Да_и_нет" are shown as
    // blanks.
    QCOMPARE(tree.ChooseEditor(modeRow, 3).listItems, std::vector<std::string>{"Да и нет"});
    QCOMPARE(tree.ChooseEditor(modeRow, 4).listItems, std::vector<std::string>{"Редактируемый"});

    Item periodRow = tree.InsertItemFast(&period, "Температура", 26, 26, true, false, nullptr);
    Item outputRow = tree.InsertItemFast(&output, "Выход", 26, 26, true, false, nullptr);
    // Both parameters have had InitScanTimer called and their rows have the same flags, so the
    // parameter name and the caption are all that differ. One gets an edit box in column 1, the
    // other no editor.
    QCOMPARE(int(tree.ChooseEditor(periodRow, 1).editor), int(TreeList::CellEditor::EditBox));
    QCOMPARE(int(tree.ChooseEditor(outputRow, 1).editor), int(TreeList::CellEditor::None));
}

void TreeListRowsTest::navigationFollowsTheTree() {
    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    TreeList::TreeRows& rows = tree;
    Item first = rows.InsertItemFast(nullptr, "1", 0, 0, false, false, nullptr);
    Item second = rows.InsertItemFast(nullptr, "2", 0, 0, false, false, nullptr);
    Item child = rows.InsertItemFast(nullptr, "1.1", 0, 0, false, false, first);
    Item grandChild = rows.InsertItemFast(nullptr, "1.1.1", 0, 0, false, false, child);
    // Null stands for the level above the top rows in both directions: asking for its child gives
    // the first top row, and a top row's parent is null. Null also ends a sibling chain, which
    // loops such as ChildTexts rely on.
    QCOMPARE(rows.GetChildItem(nullptr), first);
    QCOMPARE(tree.GetRootItem(), first);
    QCOMPARE(rows.GetNextSiblingItem(first), second);
    QCOMPARE(rows.GetNextSiblingItem(second), nullptr);
    QCOMPARE(tree.GetPrevSiblingItem(second), first);
    QCOMPARE(tree.GetPrevSiblingItem(first), nullptr);
    QCOMPARE(rows.GetChildItem(first), child);
    QCOMPARE(rows.GetChildItem(second), nullptr);
    QCOMPARE(rows.GetParentItem(grandChild), child);
    QCOMPARE(rows.GetParentItem(child), first);
    QCOMPARE(rows.GetParentItem(first), nullptr);
    QVERIFY(tree.ItemHasChildren(child));
    QVERIFY(!tree.ItemHasChildren(grandChild));
}

void TreeListRowsTest::deletedRowsAreRefusedAndCounted() {
    // Collects message boxes instead of showing them. It is declared before the tree, so it is in
    // place for the failing insertion and outlives the control.
    ScopedUserInterface scoped;
    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    TreeList::TreeRows& rows = tree;
    FakeParameter p;
    Item top = rows.InsertItemFast(nullptr, "ветвь", 0, 0, false, false, nullptr);
    Item gone = rows.InsertItemFast(&p, "параметр", 0, 0, true, false, top);
    // A row below the deleted one shows that the whole subtree goes: the count falls from 3 to 1.
    rows.InsertItemFast(nullptr, "под ним", 0, 0, false, false, gone);
    QCOMPARE(tree.GetCount(), 3);
    QVERIFY(tree.DeleteItem(gone));
    QCOMPARE(tree.GetCount(), 1);

    // From here gone is a stale handle. Setters refuse it with false, and getters answer with an
    // empty text, null or 0.
    QVERIFY(!tree.IsItem(gone));
    QVERIFY(!rows.SetItemText(gone, 3, "x"));
    QCOMPARE(rows.GetItemText(gone, 0), std::string());
    QCOMPARE(rows.GetItemObject(gone), nullptr);
    QVERIFY(!rows.SetItemColor(gone, 0, true));
    QCOMPARE(rows.GetItemStateImage(gone), 0);
    QCOMPARE(rows.GetChildItem(gone), nullptr);
    QCOMPARE(rows.GetParentItem(gone), nullptr);
    QVERIFY(!tree.DeleteItem(gone));

    // Inserting under a deleted parent returns null and leaves the count alone. It is also the one
    // refusal here that tells the user: exactly one box is recorded after all the calls above.
    QCOMPARE(rows.InsertItemFast(&p, "сирота", 0, 0, false, false, gone), nullptr);
    QCOMPARE(tree.GetCount(), 1);
    QCOMPARE(scoped.ui.boxes.size(), std::size_t(1));
    QCOMPARE(scoped.ui.boxes[0].text, std::string("Не удается создать часть дерева 'сирота'!\n(Возможно не хватает памяти)"));
    QCOMPARE(scoped.ui.boxes[0].caption, std::string("Ошибка в InsertItemFast"));
    QCOMPARE(scoped.ui.boxes[0].style, Mb::IconStop);
}

void TreeListRowsTest::editorFlagsExcludeEachOther() {
    TreeList::CTLItem record;
    // The record needs no tree. Setting either flag clears the other, so a cell cannot ask for
    // both editors at once.
    record.SetEditBox(true);
    record.SetDropDown(true);
    QVERIFY(record.HasDropDown() && !record.HasEditBox());
    record.SetEditBox(true);
    QVERIFY(record.HasEditBox() && !record.HasDropDown());
    record.SetDropDown(false);  // clearing one leaves the other
    QVERIFY(record.HasEditBox());
}

void TreeListRowsTest::compareTexts_data() {
    QTest::addColumn<QString>("t1");
    QTest::addColumn<QString>("t2");
    QTest::addColumn<int>("expected");
    // A text is split at its first run of digits. With equal prefixes the numbers decide, so 2
    // comes before 10 although "1" sorts before "2" as text.
    QTest::newRow("same prefix, numbers decide") << "Канал 2" << "Канал 10" << -1;
    // The prefixes "Канал " and "Канал" differ, so the numbers are ignored and the blank sorts
    // before the digit 2.
    QTest::newRow("other prefix, whole text: blank before digit") << "Канал 10" << "Канал2" << -1;
    QTest::newRow("Latin case folds") << "abc" << "ABC" << 0;
    // Without folding, "Z" would precede "a" and the result would be -1.
    QTest::newRow("Latin folds before comparing") << "Z" << "a" << 1;
    QTest::newRow("Cyrillic case does not fold") << "Канал" << "канал" << -1;
    // In code page 1251 ё is 0xB8 and я is 0xFF; in Unicode ё (U+0451) follows я (U+044F).
    QTest::newRow("code page order, not Unicode order") << "ёж" << "яма" << -1;
    // The prefixes differ in case, so the whole texts are compared with case folded, and "5" comes
    // after "1". Folding the prefixes too would compare 5 with 10 and give -1.
    QTest::newRow("prefixes compared exactly") << "item 5" << "Item 10" << 1;
    QTest::newRow("no digits is number 0") << "a" << "a1" << -1;
    QTest::newRow("no digits, other prefix") << "b" << "a5" << 1;
    // Both numbers are 7, so the whole texts break the tie: "0" comes before "7".
    QTest::newRow("equal numbers, whole text") << "a007" << "a7" << -1;
    QTest::newRow("equal texts") << "Канал 3" << "Канал 3" << 0;
    QTest::newRow("run longer than 64 bits") << "Канал 99999999999999999999" << "Канал 100000000000000000000" << -1;
    // The first number is 2 to the power 64. Wrapped to 64 bits it would be 0 and sort first, so
    // runs must be compared without that limit.
    QTest::newRow("runs past 64 bits differ in last digit") << "x18446744073709551616" << "x18446744073709551615" << 1;
    QTest::newRow("long run with leading zeros") << "x00000000000000000000000009" << "x10" << -1;
    QTest::newRow("digits first") << "10 шт" << "9 шт" << 1;
}

void TreeListRowsTest::compareTexts() {
    QFETCH(QString, t1);
    QFETCH(QString, t2);
    QFETCH(int, expected);
    QCOMPARE(TreeList::CTreeListCtrl::CompareTexts(t1.toStdString(), t2.toStdString()), expected);
    // Swapping the arguments must negate the result, otherwise a sort could not produce a
    // consistent order.
    QCOMPARE(TreeList::CTreeListCtrl::CompareTexts(t2.toStdString(), t1.toStdString()), -expected);
    TreeList::CTLItem a, b;
    a.SetText(2, t1.toStdString());
    b.SetText(2, t2.toStdString());
    // The direction flag just changes the sign; equal texts give 0 both ways.
    QCOMPARE(TreeList::CTreeListCtrl::CompareItems(a, b, 2, true), expected);
    QCOMPARE(TreeList::CTreeListCtrl::CompareItems(a, b, 2, false), -expected);
}

void TreeListRowsTest::sortChildrenIsOneLevelAndDescendingIsReverse() {
    TestTreeListCtrl tree;
    AddParameterColumns(tree);
    Item top = tree.InsertItem("ветвь", 0, 0, false, false, nullptr);
    for (const char* t : {"Канал 2", "Канал 10", "Канал 1"}) tree.InsertItem(t, 0, 0, false, false, top);
    // This is "Канал 2", the first child before any sort. The handle still finds its children
    // afterwards, and their order b, a must survive the sort of the level above.
    Item nested = tree.GetChildItem(top);
    for (const char* t : {"b", "a"}) tree.InsertItem(t, 0, 0, false, false, nested);
    for (const char* t : {"Ярус", "альфа", "Beta", "alpha"}) tree.InsertItem(t, 0, 0, false, false, nullptr);

    QVERIFY(tree.SortChildren(0, true, top));
    QCOMPARE(ChildTexts(tree, top), (std::vector<std::string>{"Канал 1", "Канал 2", "Канал 10"}));
    QCOMPARE(ChildTexts(tree, nested), (std::vector<std::string>{"b", "a"}));  // one level only
    QVERIFY(tree.SortChildren(0, false, top));
    QCOMPARE(ChildTexts(tree, top), (std::vector<std::string>{"Канал 10", "Канал 2", "Канал 1"}));

    QVERIFY(tree.SortChildren(0, true, nullptr));
    // Code page 1251: capitals before small letters, both after Latin.
    const std::vector<std::string> ascending{"alpha", "Beta", "Ярус", "альфа", "ветвь"};
    // Latin case is folded, so "alpha" precedes "Beta". The row "ветвь" made at the start is part
    // of this level too.
    QCOMPARE(ChildTexts(tree, nullptr), ascending);
    QVERIFY(tree.SortChildren(0, false, nullptr));
    QCOMPARE(ChildTexts(tree, nullptr), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
}

// The test class is declared in a .cpp file, so its meta-object code has to be included here.
// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(TreeListRowsTest)
#include "TreeListRowsTest.moc"
