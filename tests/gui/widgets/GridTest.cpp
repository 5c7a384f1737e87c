// The grid: colours by flags, the editor each cell opens and how an edit ends, the focus kept off disabled
// rows, the width and height rules, button cells, the flag word and the objects the grid owns.
#include "FakeCells.h"
#include "Screenshot.h"
#include "WidgetTestSupport.h"
#include "controls/grid/CTableCtrl.h"
#include "controls/grid/CmyComboBox.h"
#include "controls/grid/CmyEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace myClass;

namespace {

// The overrides only append their arguments and do not call the base class, so the vectors hold
// the notifications in the order the grid raised them, and a test can check both their number and
// their values.
class RecordingGrid : public CTableCtrl {
public:
    void OnEndEdit(const std::string& text) override { endEdits.push_back(text); }
    void OnButtonCell(int row, int column) override { buttons.emplace_back(row, column); }
    void OnBeginEdit(ModelObject* object) override { begun.push_back(object); }

    // One entry for each committed edit. A dropped edit leaves no entry, and a commit raised twice
    // shows up as two.
    std::vector<std::string> endEdits;
    std::vector<std::pair<int, int>> buttons;
    std::vector<ModelObject*> begun;
};

// A window like the setup dialog's: the grid above another field that can take the focus.
class GridWindow {
public:
    // The layout makes both widgets children of the window, which deletes them, so the raw
    // pointers here own nothing. Titles repeat every three columns, and the first column is 180
    // wide, the others 120.
    explicit GridWindow(int rows, int columns = 2) {
        auto* layout = new QVBoxLayout(&window);
        grid = new RecordingGrid;
        other = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(other);
        // The grid is handed the address of a member, so the adapter has to stay alive as long as
        // the grid does.
        grid->SetCellAdapter(&adapter);
        const char* titles[] = {"Параметры порта", "Значение", "Примечание"};
        for (int c = 0; c < columns; ++c) grid->InsertColumn(c, titles[c % 3], Qt::AlignHCenter, c == 0 ? 180 : 120);
        for (int r = 0; r < rows; ++r) {
            grid->InsertItem(r, "Строка " + std::to_string(r));
            // InsertItem alone leaves a row without a record. Column -1 fills in the whole row,
            // here with no object and no flags.
            grid->SetRowData(r, -1, nullptr, 0);
        }
        window.resize(360, 320);
    }

    // Returns false when the window does not become active in time. Callers wrap it in QVERIFY,
    // because checks on focus mean nothing in an inactive window.
    bool Open() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The helper keeps ownership. The returned pointer stays valid when the vector grows, since
    // only the unique_ptr moves and not the cell it holds.
    FakeCell* Add(const std::string& type, double min = 0.0, double max = 0.0) {
        cells.push_back(std::make_unique<FakeCell>(type, "0x0005", "Скорость", min, max));
        return cells.back().get();
    }

    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the grid itself.
    QPoint Centre(int row, int column) const { return grid->visualRect(grid->model()->index(row, column)).center(); }
    void Click(int row, int column) const { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Centre(row, column)); }
    // As the platform delivers it: a click, then the second press as a double click.
    void DoubleClick(int row, int column) const {
        Click(row, column);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, Centre(row, column));
        // The last release comes after the double click has been handled, so it can arrive when an
        // editor is already open; dropDownStaysOpenForAChoice depends on that order.
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Centre(row, column));
    }

    // Declared before the window so the cells outlive the grid.
    FakeCellAdapter adapter;
    std::vector<std::unique_ptr<FakeCell>> cells;
    // Members are destroyed in reverse order: the window goes first and takes the grid with it,
    // then the cells, then the adapter.
    QWidget window;
    RecordingGrid* grid;
    QLineEdit* other;
};

// One row per case of a table, named after it; the test fetches the case by its index.
template <typename Case, std::size_t N>
void AddCaseRows(const Case (&cases)[N]) {
    // The index is the only column, so the case structs need no registration with the meta-type
    // system. It is an int because QFETCH must name the same type as the column.
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < N; ++i) QTest::newRow(cases[i].name) << static_cast<int>(i);
}

enum class Editor { None, EditBox, DropDown };

// One double click on the cell in row 1, column 1, and what should open. The fields shown, items
// and hint are read only when the matching editor exists.
struct EditorCase {
    const char* name;
    const char* type;  // null: the cell has no object
    std::uint16_t cellFlags;
    std::uint16_t otherFlags;  // of the row's other cell
    const char* text;
    Editor editor;
    const char* shown;  // the edit box's text, or the drop-down's chosen item
    const char* items;  // the drop-down's items joined by '|'
    bool hint;
};

// The drop-down match needs the text at the start of an item: "чет" chooses "Четность", while
// "Нечетность" contains the same letters only further in. In "a:b::c" the piece between the two
// adjacent colons is empty and is dropped, which leaves three items. CellNoEdit is set on the
// neighbouring cell and still blocks this one, so it acts on the whole row.
const EditorCase kEditorCases[] = {
    {"float opens the edit box with the hint", "float", 0, 0, "12.500", Editor::EditBox, "12.500", "", true},
    {"type word case is ignored", "FLOAT", 0, 0, "1", Editor::EditBox, "1", "", true},
    {"CLK_frm is a number", "CLK_frm", 0, 0, "12", Editor::EditBox, "12", "", true},
    {"stored_dot is a number", "stored_dot", 0, 0, "3.5", Editor::EditBox, "3.5", "", true},
    {"int16 is a number", "int16", 0, 0, "7", Editor::EditBox, "7", "", true},
    {"no hint when the cell says so", "int", CellNoHint, 0, "16", Editor::EditBox, "16", "", false},
    {"no data edits as Н/Д", "int", 0, 0, "Нет данных", Editor::EditBox, "Н/Д", "", true},
    {"enumeration items skip empty pieces", "a:b::c", 0, 0, "b", Editor::DropDown, "b", "a|b|c", false},
    {"drop-down chooses by prefix without case", "Отсутствует:Четность:Нечетность", 0, 0, "чет", Editor::DropDown,
     "Четность", "Отсутствует|Четность|Нечетность", false},
    {"no data chooses no item", "7:8", 0, 0, "Нет данных", Editor::DropDown, "", "7|8", false},
    {"read-only cell", "float", CellReadOnly, 0, "1", Editor::None, "", "", false},
    {"disabled cell", "float", CellDisabled, 0, "1", Editor::None, "", "", false},
    {"button cell", "7:8", CellButton, 0, "7", Editor::None, "", "", false},
    {"no-edit anywhere in the row", "float", 0, CellNoEdit, "1", Editor::None, "", "", false},
    {"a cell without an object", nullptr, 0, 0, "1", Editor::None, "", "", false},
};

// ends tells whether the edit box is gone after the action, and commits whether OnEndEdit received
// the typed text. Escape is the case that separates the two.
struct EndCase {
    const char* name;
    enum Action { Enter, Escape, FocusElsewhere, Scroll, Wheel } action;
    bool ends;
    bool commits;
};

const EndCase kEndCases[] = {
    {"Enter commits", EndCase::Enter, true, true},
    {"Escape drops the text", EndCase::Escape, true, false},
    {"focus elsewhere commits", EndCase::FocusElsewhere, true, true},
    {"scrolling commits first", EndCase::Scroll, true, true},
    {"the wheel is ignored while editing", EndCase::Wheel, false, false},
};

struct FocusCase {
    const char* name;
    // For example 0b11100 disables rows 2, 3 and 4.
    unsigned disabledRows;  // bit r: row r disabled
    int startRow;           // -1: no row had the focus yet
    enum Action { Click, Down, Up } action;
    // Read only for Click; the arrow cases leave it at 0.
    int target;  // the clicked row
    int focused;
};

// A click on a disabled row gives only a direction; the search then starts next to the row that
// has the focus. From row 1, a click on disabled row 6 looks downward and stops at row 2. With
// rows 2 to 4 disabled, a click on row 3 runs on to row 5, past the clicked row. If no enabled row
// lies in that direction, the focus stays where it was.
const FocusCase kFocusCases[] = {
    {"a click five rows below moves one step", 1u << 6, 1, FocusCase::Click, 6, 2},
    {"a click above moves one step up", 1u << 3, 5, FocusCase::Click, 3, 4},
    {"the search runs past the disabled row", 0b11100, 1, FocusCase::Click, 3, 5},
    {"nothing enabled: the focus stays", 0b1111111100, 1, FocusCase::Click, 5, 1},
    {"the first search starts at the top", 0b11, -1, FocusCase::Click, 1, 2},
    {"arrow down steps over a disabled row", 1u << 2, 1, FocusCase::Down, 0, 3},
    {"arrow up with only disabled rows above", 0b111, 3, FocusCase::Up, 0, 3},
    {"an enabled row takes the focus", 0, 1, FocusCase::Click, 7, 7},
};

struct ButtonCase {
    const char* name;
    std::uint16_t cellFlags;
    std::uint16_t otherFlags;
    bool fires;
};

// Only the flags of the button's own cell decide: a disabled neighbour does not stop it, although
// one disabled cell is enough to keep the focus off the row.
const ButtonCase kButtonCases[] = {
    {"button", CellButton, 0, true},
    {"disabled button", CellButton | CellDisabled, 0, false},
    {"button of a disabled row", CellButton | CellDisabled, CellDisabled, false},
    {"button beside a disabled cell", CellButton, CellDisabled, true},
    {"ordinary cell", 0, 0, false},
};

struct HintCase {
    const char* name;
    const char* type;
    double min;
    double max;
    const char* text;
};

// The float wording prints three decimals, so 100.5 becomes 100.500. The integer wording rounds to
// the nearest whole number and does not cut off: -999.9 reads -1000 and 9999.9 reads 10000.
const HintCase kHintCases[] = {
    {"float", "float", 0.0, 100.5, "Значение параметра должно быть вещественного типа, от 0.000 до 100.500."},
    {"float in capitals", "FLOAT", -1.25, 3.0, "Значение параметра должно быть вещественного типа, от -1.250 до 3.000."},
    {"int", "int", 1.0, 247.0, "Значение параметра должно быть целого типа, от 1 до 247."},
    {"CLK_frm", "CLK_frm", 0.0, 59.0, "Значение параметра должно быть целого типа, от 0 до 59."},
    {"stored_dot takes the integer wording", "stored_dot", -999.9, 9999.9,
     "Значение параметра должно быть целого типа, от -1000 до 10000."},
};

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot it is named after. Tests that need a grid build their own GridWindow, so grid
// state does not carry over from one to the next.
class GridTest : public QObject {
    Q_OBJECT
private slots:
    void textColourFollowsFlags();
    void cellTextShown();
    void editorPerCell_data();
    void editorPerCell();
    void editEnds_data();
    void editEnds();
    void rangeHintShowsOnHover();
    void dropDownCommitsOnlyAChoice();
    void dropDownStaysOpenForAChoice();
    void focusStaysOnTheEditedRow();
    void focusSkipsDisabledRows_data();
    void focusSkipsDisabledRows();
    void heightFitsAtMostSixteenRows_data();
    void heightFitsAtMostSixteenRows();
    void widthErrorsAndLimits();
    void buttonCells_data();
    void buttonCells();
    void rangeHintText();
    void cellFlagsUpdate();
    void callerErrors();
    void ownedObjectsDeletedOnce();
    void colourAndTextFromAnotherThread();
    void screenshot();
};

// Draws one row per case, grabs the viewport once and takes the darkest pixel of each cell as its
// text colour.
void GridTest::textColourFollowsFlags() {
    struct ColourCase {
        const char* name;
        std::uint16_t flags;
        std::uint32_t rowColour;
        QColor ink;  // invalid: nothing drawn in the cell
    };
    // Together the cases fix the precedence: disabled, then button, then red, then green, then the
    // row colour. 0x00C800 has 0xC8 = 200 in its middle byte, hence QColor(0, 200, 0).
    const ColourCase cases[] = {
        {"row colour black", 0, 0x000000, QColor(0, 0, 0)},
        {"row colour green", 0, 0x00C800, QColor(0, 200, 0)},
        {"red over the row colour", CellRed, 0x00C800, QColor(255, 0, 0)},
        {"green over the row colour", CellGreen, 0xFF4040, QColor(0, 180, 0)},
        {"red before green", CellRed | CellGreen, 0, QColor(255, 0, 0)},
        {"disabled before red", CellDisabled | CellRed, 0, QColor(170, 170, 170)},
        {"button blue before red", CellButton | CellRed, 0, QColor(0, 0, 150)},
        {"disabled button shows nothing", CellButton | CellDisabled, 0, QColor()},
    };
    const int count = static_cast<int>(std::size(cases));
    GridWindow w(count);
    // The grab holds only what is visible, so every row has to fit into the window without
    // scrolling.
    w.window.resize(360, 400);
    for (int row = 0; row < count; ++row) {
        w.grid->SetItemText(row, 1, "ШШШ");
        w.grid->SetRowData(row, -1, nullptr, cases[row].flags);
        w.grid->SetRowColor(row, cases[row].rowColour);
    }
    QVERIFY(w.Open());
    // A current cell may be painted with a focus mark or another background, which would mix with
    // the colour sampled from its row.
    w.grid->selectionModel()->clearCurrentIndex();
    const QImage image = w.grid->viewport()->grab().toImage();
    for (int row = 0; row < count; ++row) {
        const ColourCase& c = cases[row];
        // Three pixels are cut from each side so that the grid lines around the cell are not taken
        // for text.
        const QRect cell = w.grid->visualRect(w.grid->model()->index(row, 1)).adjusted(3, 3, -3, -3);
        const QColor darkest = WidgetTest::DarkestPixel(image, cell);
        // For a cell that draws nothing, the darkest pixel must be the white background itself.
        const QColor ink = c.ink.isValid() ? c.ink : QColor(255, 255, 255);
        QVERIFY2(WidgetTest::LooksLikeInk(darkest, ink),
                 qPrintable(QString("%1: darkest pixel %2").arg(c.name, darkest.name())));
    }
}

// DisplayText is static, so no window is needed. Only the exact no-data text is replaced: one
// added exclamation mark leaves it as it is. A text of 300 characters is cut to its first 259.
void GridTest::cellTextShown() {
    const QString longText(300, QChar(u'Ж'));
    QCOMPARE(CTableCtrl::DisplayText("Нет данных"), QString("Н/Д"));
    QCOMPARE(CTableCtrl::DisplayText(longText), longText.left(259));
    QCOMPARE(CTableCtrl::DisplayText("Нет данных!"), QString("Нет данных!"));
}

void GridTest::editorPerCell_data() {
    AddCaseRows(kEditorCases);
}

void GridTest::editorPerCell() {
    QFETCH(int, index);
    const EditorCase& c = kEditorCases[index];
    GridWindow w(2);
    FakeCell* cell = c.type ? w.Add(c.type, 0, 100) : nullptr;
    w.grid->SetItemText(1, 1, c.text);
    // Both cells share one object and differ only in their flags, so a different outcome comes
    // from the flags and not from the object.
    w.grid->SetRowData(1, 0, cell, c.otherFlags);
    w.grid->SetRowData(1, 1, cell, c.cellFlags);
    QVERIFY(w.Open());

    w.DoubleClick(1, 1);

    CmyEdit* edit = w.grid->GetEditBox();
    CmyComboBox* combo = w.grid->GetDropDown();
    QCOMPARE(edit != nullptr, c.editor == Editor::EditBox);
    QCOMPARE(combo != nullptr, c.editor == Editor::DropDown);
    // OnBeginEdit is raised only when an editor really opens, not for every double click.
    QCOMPARE(w.grid->begun.size(), c.editor == Editor::None ? 0u : 1u);
    // The edit row tells two refusals apart. CellNoEdit leaves it at -1, whereas a read-only,
    // disabled, button or objectless cell still sets it to 1 although no editor opens.
    const bool offered = !(c.otherFlags & CellNoEdit);
    QCOMPARE(w.grid->GetEditRow(), offered ? 1 : -1);
    if (edit) {
        QCOMPARE(edit->text(), QString(c.shown));
        QCOMPARE(edit->RangeHint() != nullptr, c.hint);
        QVERIFY(edit->hasFocus());
    }
    if (combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        QCOMPARE(items.join('|'), QString(c.items));
        QCOMPARE(combo->currentText(), QString(c.shown));
    }
}

void GridTest::editEnds_data() {
    AddCaseRows(kEndCases);
}

void GridTest::editEnds() {
    QFETCH(int, index);
    const EndCase& c = kEndCases[index];
    // Forty rows give the scroll bar a range. With fewer, the grid might have nothing to scroll,
    // and the wheel case would pass without proving anything.
    GridWindow w(40);
    FakeCell* cell = w.Add("float", 0, 100);
    w.grid->SetItemText(0, 1, "1.5");
    w.grid->SetRowData(0, -1, cell, 0);
    QVERIFY(w.Open());
    w.DoubleClick(0, 1);
    CmyEdit* edit = w.grid->GetEditBox();
    QVERIFY(edit);
    // The box opens holding "1.5"; selecting it all makes the typed text replace it instead of
    // being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "42.25");

    switch (c.action) {
        case EndCase::Enter: QTest::keyClick(edit, Qt::Key_Return); break;
        case EndCase::Escape: QTest::keyClick(edit, Qt::Key_Escape); break;
        case EndCase::FocusElsewhere: w.other->setFocus(); break;
        case EndCase::Scroll: w.grid->verticalScrollBar()->setValue(5); break;
        // The event goes to the viewport over row 2, away from the editor. An angle of -120 is one
        // notch downward, which would scroll a grid that is not editing, so the scroll bar has to
        // stay at 0.
        case EndCase::Wheel: {
            const QPoint at = w.Centre(2, 0);
            QWheelEvent wheel(at, w.grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.grid->viewport(), &wheel);
            QCOMPARE(w.grid->verticalScrollBar()->value(), 0);
            break;
        }
    }
    // Lets events queued by the action run before the results are read.
    QCoreApplication::processEvents();
    QCOMPARE(w.grid->GetEditBox() == nullptr, c.ends);
    // Comparing the whole list also catches a second commit, for instance one raised by the loss
    // of focus that follows Enter.
    QCOMPARE(w.grid->endEdits, c.commits ? std::vector<std::string>{"42.25"} : std::vector<std::string>{});
    // The grid never writes the edited text itself.
    QCOMPARE(w.grid->GetItemText(0, 1), std::string("1.5"));
    // After a finished edit the keyboard focus returns to the grid, unless the edit ended because
    // the focus went to another field. The return may be delayed, hence the retrying check.
    if (c.ends && c.action != EndCase::FocusElsewhere) QTRY_VERIFY(w.grid->hasFocus());
}

void GridTest::rangeHintShowsOnHover() {
    GridWindow w(1);
    FakeCell* cell = w.Add("float", 0.5, 2);
    w.grid->SetItemText(0, 1, "1");
    w.grid->SetRowData(0, -1, cell, 0);
    QVERIFY(w.Open());
    w.DoubleClick(0, 1);
    CmyEdit* edit = w.grid->GetEditBox();
    QVERIFY(edit && edit->RangeHint());
    // The hint is created together with the editor but stays hidden until the pointer rests on the
    // box.
    QVERIFY(!edit->RangeHint()->isVisible());
    // A tooltip event is what Qt sends when the pointer rests, so sending one directly avoids
    // waiting for the real delay.
    QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &rest);
    QVERIFY(edit->RangeHint()->isVisible());
    // The title is the cell's comment followed by its name in brackets, both taken from what Add
    // passes to FakeCell.
    QCOMPARE(edit->RangeHint()->Title(), QString("Скорость (0x0005)"));
    QVERIFY(edit->RangeHint()->width() <= CRangeHint::kMaxWidth);
}

void GridTest::dropDownCommitsOnlyAChoice() {
    for (const bool choose : {true, false}) {
        // Each pass gets a fresh window, so the second starts again from "9600" with no recorded
        // edits.
        GridWindow w(1);
        FakeCell* cell = w.Add("2400:4800:9600:19200");
        w.grid->SetItemText(0, 1, "9600");
        w.grid->SetRowData(0, -1, cell, 0);
        QVERIFY(w.Open());
        w.DoubleClick(0, 1);
        CmyComboBox* combo = w.grid->GetDropDown();
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QString("9600"));
        if (choose) {
            // Changing the index in code does not emit activated, which Qt reserves for a choice
            // by the user, so the test emits it itself. Index 3 is "19200".
            combo->setCurrentIndex(3);
            emit combo->activated(3);
        } else {
            QTest::keyClick(combo->view(), Qt::Key_Escape);
        }
        QTRY_VERIFY(w.grid->GetDropDown() == nullptr);
        // Unlike the edit box, whose text the grid never writes back, a chosen item does become
        // the cell's text.
        QCOMPARE(w.grid->GetItemText(0, 1), std::string(choose ? "19200" : "9600"));
        QCOMPARE(w.grid->endEdits, choose ? std::vector<std::string>{"19200"} : std::vector<std::string>{});
    }
}

// The list opens under the pointer: the release of the double click that opened it is no choice, and the
// person then picks an item with the keys.
void GridTest::dropDownStaysOpenForAChoice() {
    GridWindow w(2);
    FakeCell* cell = w.Add("2400:4800:9600:19200");
    w.grid->SetItemText(0, 1, "9600");
    w.grid->SetRowData(0, -1, cell, 0);
    QVERIFY(w.Open());
    w.DoubleClick(0, 1);
    // The wait goes past the double-click interval, so a late release or a delayed close would
    // have taken effect before the list is checked.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    CmyComboBox* combo = w.grid->GetDropDown();
    QVERIFY(combo);
    QVERIFY(combo->view()->isVisible());
    QVERIFY(w.grid->endEdits.empty());
    // The list opens on "9600", the third item, so one step down reaches "19200".
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(w.grid->GetDropDown() == nullptr);
    QCOMPARE(w.grid->GetItemText(0, 1), std::string("19200"));
    QCOMPARE(w.grid->endEdits, std::vector<std::string>{"19200"});
}

// Enter ends the edit and nothing more: the focus stays on the edited row, in the edit box and the drop-down.
void GridTest::focusStaysOnTheEditedRow() {
    // Runs the same sequence for both kinds of editor: the number type opens the edit box, the
    // colon-separated list the drop-down.
    for (const char* type : {"float", "2400:4800:9600:19200"}) {
        GridWindow w(4);
        FakeCell* cell = w.Add(type, 0, 100000);
        for (int row = 0; row < 4; ++row) {
            w.grid->SetItemText(row, 1, "9600");
            w.grid->SetRowData(row, -1, cell, 0);
        }
        QVERIFY(w.Open());
        // Row 1 has neighbours on both sides, so a focus that moved up or down would show.
        w.DoubleClick(1, 1);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        if (CmyEdit* edit = w.grid->GetEditBox()) {
            edit->selectAll();
            QTest::keyClicks(edit, "42");
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            QVERIFY2(w.grid->GetDropDown(), type);
            QTest::keyClick(w.grid->GetDropDown()->view(), Qt::Key_Down);
            QTest::keyClick(w.grid->GetDropDown()->view(), Qt::Key_Return);
        }
        QTRY_VERIFY(!w.grid->GetEditBox() && !w.grid->GetDropDown());
        // The editor is already gone here; the pause gives a late event the chance to move the
        // focus before it is checked.
        QTest::qWait(50);
        QCOMPARE(w.grid->endEdits.size(), std::size_t(1));
        QVERIFY2(w.grid->hasFocus(), type);
        QCOMPARE(w.grid->GetFocusedRow(), 1);
        QCOMPARE(w.grid->GetSelectedRow(), 1);
    }
}

void GridTest::focusSkipsDisabledRows_data() {
    AddCaseRows(kFocusCases);
}

void GridTest::focusSkipsDisabledRows() {
    QFETCH(int, index);
    const FocusCase& c = kFocusCases[index];
    GridWindow w(10);
    QVERIFY(w.Open());
    // The first click is made while every row is still enabled, so the starting row surely takes
    // the focus. The rows are disabled only afterwards.
    if (c.startRow >= 0) w.Click(c.startRow, 0);
    // The flag goes to column 1 alone; one disabled cell is enough for the row to refuse the
    // focus.
    for (int row = 0; row < 10; ++row)
        if (c.disabledRows & (1u << row)) w.grid->SetCellFlags(row, 1, CellDisabled, CellDisabled);

    switch (c.action) {
        case FocusCase::Click: w.Click(c.target, 1); break;
        case FocusCase::Down: QTest::keyClick(w.grid, Qt::Key_Down); break;
        case FocusCase::Up: QTest::keyClick(w.grid, Qt::Key_Up); break;
    }
    // The focused, current and selected rows must agree, so a refused row may not keep the
    // selection either.
    QCOMPARE(w.grid->GetFocusedRow(), c.focused);
    QCOMPARE(w.grid->GetCurrentRow(), c.focused);
    QCOMPARE(w.grid->GetSelectedRow(), c.focused);
}

void GridTest::heightFitsAtMostSixteenRows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fitted");
    QTest::addColumn<bool>("overflow");
    QTest::newRow("no rows") << 0 << 0 << false;
    QTest::newRow("five rows") << 5 << 5 << false;
    QTest::newRow("sixteen rows fill the page exactly") << 16 << 16 << false;
    QTest::newRow("seventeen rows overflow") << 17 << 16 << true;
    QTest::newRow("forty rows") << 40 << 16 << true;
}

void GridTest::heightFitsAtMostSixteenRows() {
    QFETCH(int, rows);
    QFETCH(int, fitted);
    QFETCH(bool, overflow);
    GridWindow w(rows, 3);
    w.window.resize(560, 500);  // wide enough for the columns: no horizontal scroll bar
    QVERIFY(w.Open());
    w.grid->FitHeightToRows();
    QCoreApplication::processEvents();
    const int header = w.grid->horizontalHeader()->sizeHint().height();
    // With no rows the height is just the header plus 10. From 17 rows on, the height stays that
    // of sixteen and the rest is reached by scrolling.
    QCOMPARE(w.grid->height(), fitted * CTableCtrl::kDefaultRowHeight + header + 10);

    const int widths[] = {150, 101, 60};
    // The return value tells whether the rows overflow and the columns had to make room for the
    // vertical scroll bar.
    QCOMPARE(w.grid->SetColumnWidths(widths), overflow);
    const int scrollBar = w.grid->verticalScrollBar()->sizeHint().width();
    // Each column gives up a third of the scroll bar, rounded to the nearest pixel. A bar of 16
    // gives 5 per column, 15 in all; a bar of 17 gives 6, 18 in all. Either way the sum is one
    // pixel off at most.
    const int share = overflow ? static_cast<int>(std::floor(scrollBar / 3.0 + 0.5)) : 0;
    for (int i = 0; i < 3; ++i) QCOMPARE(w.grid->columnWidth(i), widths[i] - share);
    // What the columns give up makes room for the scroll bar, to within the rounding.
    if (overflow) QVERIFY(std::abs(3 * share - scrollBar) <= 1);
}

void GridTest::widthErrorsAndLimits() {
    GridWindow w(40, 3);
    QVERIFY(w.Open());
    // Without an argument the call reuses stored widths, and none have been stored yet. The same
    // call succeeds further down, after a valid set was given.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.grid->SetColumnWidths());
    const int tooFew[] = {100, 100};
    // The number of widths must match the number of columns, here three.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.grid->SetColumnWidths(tooFew));
    // A column narrower than its share of the scroll bar ends at 0, not at a wrapped-round width.
    const int narrow[] = {2, 100, 70000};
    QVERIFY(w.grid->SetColumnWidths(narrow));
    const int share = static_cast<int>(std::floor(w.grid->verticalScrollBar()->sizeHint().width() / 3.0 + 0.5));
    QCOMPARE(w.grid->columnWidth(0), 0);
    // Widths are kept in 16 bits: 70000 & 0xFFFF is 4464, and the scroll bar's share comes off
    // that.
    QCOMPARE(w.grid->columnWidth(2), (70000 & 0xFFFF) - share);
    // Later calls reuse the stored widths.
    QVERIFY(w.grid->SetColumnWidths());
    // The stored widths are the requested ones, not the reduced ones. Otherwise the repeated call
    // would take the share off twice.
    QCOMPARE(w.grid->columnWidth(1), 100 - share);
}

void GridTest::buttonCells_data() {
    AddCaseRows(kButtonCases);
}

void GridTest::buttonCells() {
    QFETCH(int, index);
    const ButtonCase& c = kButtonCases[index];
    GridWindow w(2);
    w.grid->SetItemText(1, 1, "Сброс");
    w.grid->SetRowData(1, 0, nullptr, c.otherFlags);
    w.grid->SetRowData(1, 1, nullptr, c.cellFlags);
    QVERIFY(w.Open());

    // Press and release are sent separately so that the pressed cell can be read in between.
    QTest::mousePress(w.grid->viewport(), Qt::LeftButton, {}, w.Centre(1, 1));
    // The pressed cell is recorded in every case, also for disabled and ordinary cells; whether
    // the button fires is decided on release.
    QCOMPARE(w.grid->GetPressedRow(), 1);
    QCOMPARE(w.grid->GetPressedColumn(), 1);
    QTest::mouseRelease(w.grid->viewport(), Qt::LeftButton, {}, w.Centre(1, 1));
    QCOMPARE(w.grid->GetPressedRow(), -1);
    using Clicks = std::vector<std::pair<int, int>>;
    const Clicks expected = c.fires ? Clicks{{1, 1}} : Clicks{};
    QCOMPARE(w.grid->buttons, expected);
}

void GridTest::rangeHintText() {
    for (const HintCase& c : kHintCases) {
        const CellEditInfo info{c.type, "Addr", "Адрес", c.min, c.max};
        QVERIFY2(CmyEdit::RangeHintText(info) == c.text, c.name);
    }
    QCOMPARE(CmyEdit::RangeHintTitle({"int", "Addr", "Адрес", 0, 0}), std::string("Адрес (Addr)"));
}

// The new flags are the old ones without the mask bits, ORed with the value. From 0x04, with value
// 0x08 and mask 0x01, the result is 0x0C: the value bit is set even though the mask does not cover
// it.
void GridTest::cellFlagsUpdate() {
    struct FlagsCase {
        const char* name;
        std::uint16_t initial;
        int column;
        std::uint16_t value;
        std::uint16_t mask;
        std::uint16_t first;
        std::uint16_t second;
    };
    const FlagsCase cases[] = {
        {"set in every column", 0x00, -1, CellDisabled, CellDisabled, 0x01, 0x01},
        {"clear in every column", 0x21, -1, 0, CellDisabled, 0x20, 0x20},
        {"one column only", 0x00, 1, CellRed, CellRed | CellGreen, 0x00, 0x08},
        {"a value outside the mask is ORed in", 0x04, 1, CellRed, CellDisabled, 0x04, 0x0C},
        {"already equal: left alone", 0x05, -1, CellDisabled, CellDisabled, 0x05, 0x05},
    };
    for (const FlagsCase& c : cases) {
        GridWindow w(1);
        w.grid->SetRowData(0, -1, nullptr, c.initial);
        // The spy is attached after SetRowData, so it counts only the redraws caused by
        // SetCellFlags.
        QSignalSpy redraws(w.grid->model(), &QAbstractItemModel::dataChanged);
        w.grid->SetCellFlags(0, c.column, c.value, c.mask);
        QVERIFY2(w.grid->GetCellFlags(0, 0) == c.first && w.grid->GetCellFlags(0, 1) == c.second, c.name);
        // Reading with column -1 returns the flags of all columns ORed together.
        QVERIFY2(w.grid->GetCellFlags(0, -1) == (c.first | c.second), c.name);
        // Flags that end up as they were must not cause a redraw.
        const bool changed = c.first != c.initial || c.second != c.initial;
        QVERIFY2((redraws.count() > 0) == changed, c.name);
    }

    // A record made for one column grows to the header when its flags are set.
    GridWindow w(1);
    w.grid->SetRowData(0, 0, nullptr, CellReadOnly);
    w.grid->SetCellFlags(0, 1, CellButton, CellButton);
    QCOMPARE(w.grid->GetCellFlags(0, -1), std::uint16_t(CellReadOnly | CellButton));
}

void GridTest::callerErrors() {
    GridWindow empty(0);
    QCOMPARE(empty.grid->GetCellFlags(0, 7), std::uint16_t(0));  // no rows at all
    GridWindow w(1);
    // Column -1 stands for the whole row when flags are read, but it names no single object, so
    // here it is an error.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.grid->GetCellObject(0, -1));
    // The grid has columns 0 and 1, so 2 is the first index out of range.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.grid->GetCellFlags(0, 2));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.grid->SetCellFlags(0, 2, CellRed, CellRed));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.grid->BeginEdit(0, 2));
    // An object lookup past the last column answers null, unlike the flag calls above, which
    // throw.
    QCOMPARE(w.grid->GetCellObject(0, 5), nullptr);
    // A row without a record reads as an ordinary one.
    w.grid->InsertItem(1, "без записи");
    QCOMPARE(w.grid->GetCellFlags(1, -1), std::uint16_t(0));
    QCOMPARE(w.grid->GetRowColor(1), 0u);
    // Rows 0 and 1 exist. Writing to a missing row is reported by the return value and not by an
    // exception.
    QVERIFY(!w.grid->SetRowData(5, -1, nullptr, 0));
}

void GridTest::ownedObjectsDeletedOnce() {
    // The counter is static and earlier tests have destroyed cells too, so it must start again
    // from zero.
    FakeCell::s_destroyed = 0;
    auto kept = std::make_unique<FakeCell>("int");
    {
        GridWindow w(2, 3);
        // Column -1 puts the same object into all three columns, yet it may be deleted only once.
        w.grid->SetRowData(0, -1, new FakeCell("float"), CellOwnsObject);
        w.grid->SetRowData(1, -1, kept.get(), 0);
    }
    // The count is read while kept is still alive, so the single destruction belongs to the owned
    // object.
    QCOMPARE(FakeCell::s_destroyed, 1);
}

void GridTest::colourAndTextFromAnotherThread() {
    GridWindow w(1);
    std::thread worker([&w] {
        w.grid->SetRowColor(0, 0x0000FF);
        w.grid->SetItemText(0, 1, "19200");
    });
    // The join blocks the GUI thread, so the setters must not wait for that thread, or the test
    // would hang. Their effect may arrive only through the event loop, which the retrying checks
    // below keep running.
    worker.join();
    QTRY_COMPARE(w.grid->GetRowColor(0), 0x0000FFu);
    QTRY_COMPARE(w.grid->GetItemText(0, 1), std::string("19200"));
}

void GridTest::screenshot() {
    SCREENSHOT_FUNCTION();
    GridWindow w(0);
    w.window.resize(420, 260);
    const char* rows[][2] = {{"Скорость", "9600"},   {"Длина слова данных", "8"},
                             {"Четность", "Отсутствует"}, {"Кол-во стоп-бит", "1"},
                             {"Адрес", "Нет данных"}, {"Порт компьютера", "ttyUSB0"},
                             {"Протокол", "ModBus-RTU"},  {"Счетчик 1", "Сброс"}};
    for (int r = 0; r < 8; ++r) {
        w.grid->InsertItem(r, rows[r][0]);
        w.grid->SetItemText(r, 1, rows[r][1]);
        // The rows start without objects, so a double click would open no editor; two of them get
        // an object further down, just before they are edited.
        w.grid->SetRowData(r, -1, nullptr, CellNoHint);
    }
    w.grid->SetCellFlags(3, -1, CellDisabled, CellDisabled);
    w.grid->SetCellFlags(4, 1, CellRed, CellRed);
    w.grid->SetRowColor(5, 0x00C800);
    w.grid->SetCellFlags(7, 1, CellButton, CellButton);
    const int widths[] = {260, 120};
    w.grid->SetColumnWidths(widths);
    w.grid->FitHeightToRows();
    QVERIFY(w.Open());
    w.Click(1, 0);
    QCoreApplication::processEvents();
    Screenshot::Save(*w.grid, "grid");

    FakeCell* address = w.Add("int", 1, 247);
    w.grid->SetRowData(4, -1, address, 0);
    w.DoubleClick(4, 1);
    QVERIFY(w.grid->GetEditBox());
    Screenshot::Save(*w.grid, "grid-editing");
    // Ends the first edit before another row is opened.
    QTest::keyClick(w.grid->GetEditBox(), Qt::Key_Escape);

    FakeCell* parity = w.Add("Отсутствует:Четность:Нечетность");
    w.grid->SetRowData(2, -1, parity, 0);
    w.DoubleClick(2, 1);
    QVERIFY(w.grid->GetDropDown());
    Screenshot::Save(*w.grid, "grid-dropdown");
    // The open list is a popup window of its own and does not appear in a picture of the grid, so
    // it is saved separately.
    Screenshot::Save(*w.grid->GetDropDown()->view()->window(), "grid-dropdown-list");
}

QTEST_MAIN(GridTest)
#include "GridTest.moc"
