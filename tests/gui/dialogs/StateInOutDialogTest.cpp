// The input/output-state dialog over a module of the test's own or the combined modules' models and a
// scripted device link: where the captions, cells and grids go, what the worker's reads paint, edits and
// counter resets written at once, the two-pass close, and a picture.
#include "IoModule.h"
#include "Screenshot.h"
#include "dialogs/FakeIoState.h"
#include "fakes/RecordingUserInterface.h"
#include "../QTestStrings.h"

#include "app/dialogs/CGradientStatic.h"
#include "app/dialogs/CStateInOutDlg.h"
#include "app/dialogs/CStateTableCtrl.h"
#include "app/dialogs/CmyStatic.h"
#include "controls/grid/CmyEdit.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/OutputModules.h"

#include <QHeaderView>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <set>

using IoState::IndicatorFill;
using namespace IoStateFakes;

namespace {

// The upper limit for waits on the worker thread. A wait ends as soon as its condition holds, so a
// large value costs time only when a test fails.
constexpr int kPatienceMs = 10000;

// A module, its model as the current one, and the link the dialog reads through.
struct Module {
    // The order of the members matters: the model takes the document and the scope takes the
    // model's address, so each must be built after what it uses. The two flags follow from the
    // counts: Module(0, 2) gives a model with outputs and no inputs. Tests declare the dialog
    // after the module, so the dialog is destroyed first.
    Module(int inputs, int outputs)
        : document(inputs, outputs), model(document, inputs > 0, outputs > 0), current(&model) {}
    IoModuleDocument document;
    IoModuleModel model;
    ScopedModel current;
    ScriptedLink link;
};

// visualRect() answers in the viewport's coordinates, so clicks at this point must be sent to
// grid.viewport(), not to the grid itself.
QPoint CellCentre(const myClass::CTableCtrl& grid, int row, int column) {
    return grid.visualRect(grid.model()->index(row, column)).center();
}

// As the platform delivers it: a click, then the second press as a double click.
void DoubleClick(const myClass::CTableCtrl& grid, int row, int column) {
    const QPoint at = CellCentre(grid, row, column);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
}

// Looks for the whole text of a call, such as "write r.oe:1=1": name, index after the colon and,
// for a write, the value. The list is copied once, so begin and end belong to the same container
// while the worker may still be adding calls. It searches from the start of the test, not from the
// latest step.
bool LinkMade(const ScriptedLink& link, const std::string& call) {
    const auto calls = link.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

}  // namespace

class StateInOutDialogTest : public QObject {
    Q_OBJECT
private slots:
    // A new recorder for each test, so the count of message boxes starts at zero and Ui() is valid
    // only between init and cleanup.
    void init() { m_ui = std::make_unique<ScopedUserInterface>(); }
    void cleanup() { m_ui.reset(); }

    void aCombinedModuleShowsBothColumns();
    void theCombinedModulesCellsNeverOverlap_data();
    void theCombinedModulesCellsNeverOverlap();
    void aModuleOfOneKindUsesTheLeftColumn_data();
    void aModuleOfOneKindUsesTheLeftColumn();
    void cellsStandInRowsOfColumns_data();
    void cellsStandInRowsOfColumns();
    void theWorkersReadsFillTheGridsAndPaintTheCells();
    void anEditedOutputIsWrittenAtOnce();
    void anEditLeftWithEscapeIsReadAgain();
    void sbrosResetsTheCounterAndTellsAFailure();
    void closingWaitsForTheReadOnTheLine_data();
    void closingWaitsForTheReadOnTheLine();
    void toggleAllTellsItsFirstFailure();
    void aModuleWithInputValuesShowsThemInItsCells();
    void qvc03TellsAFailedWriteInItsOwnWords();
    void screenshot();

private:
    RecordingUserInterface& Ui() { return m_ui->ui; }
    std::unique_ptr<ScopedUserInterface> m_ui;
};

void StateInOutDialogTest::aCombinedModuleShowsBothColumns() {
    Module module(16, 6);
    CStateInOutDlg dialog(module.model, module.link);
    QCOMPARE(dialog.windowTitle(), QString("Состояние входов и выходов"));
    QVERIFY(!dialog.parentWidget());
    // The dialog is never shown in this test; isVisibleTo() tells whether the child would be
    // visible if it were.
    QVERIFY(dialog.InputsCaption()->isVisibleTo(&dialog) && dialog.OutputsCaption()->isVisibleTo(&dialog));
    QCOMPARE(dialog.InputsCaption()->Text(), QString("Входы"));
    QCOMPARE(dialog.OutputsCaption()->Text(), QString("Выходы"));
    QVERIFY(!dialog.ToggleAllButton()->isVisibleTo(&dialog));
    // The outputs' column stands right of the inputs' one, each caption over its grid and its cells.
    const QRect inputsColumn = dialog.InputsCaption()->geometry();
    const QRect outputsColumn = dialog.OutputsCaption()->geometry();
    QVERIFY(outputsColumn.left() > inputsColumn.right());
    QCOMPARE(dialog.InputsGrid()->x(), inputsColumn.x());
    QCOMPARE(dialog.OutputsGrid()->x(), outputsColumn.x());
    QCOMPARE(dialog.InputsGrid()->y(), dialog.OutputsGrid()->y());
    QCOMPARE(dialog.InputIndicators().size(), 16u);
    QCOMPARE(dialog.OutputIndicators().size(), 6u);
    // Each cell must lie within the caption's width and between the caption's bottom and the
    // grid's top. QRect::right() is the last pixel inside, so a cell ending exactly at the
    // caption's edge still passes.
    for (const auto* cell : dialog.InputIndicators()) {
        QVERIFY(cell->x() >= inputsColumn.left() && cell->geometry().right() <= inputsColumn.right());
        QVERIFY(cell->y() > inputsColumn.bottom() && cell->geometry().bottom() < dialog.InputsGrid()->y());
    }
    for (const auto* cell : dialog.OutputIndicators()) {
        QVERIFY(cell->x() >= outputsColumn.left() && cell->geometry().right() <= outputsColumn.right());
        QVERIFY(cell->y() > outputsColumn.bottom() && cell->geometry().bottom() < dialog.OutputsGrid()->y());
    }
    // The grids as the model filled them, rows 20 pixels high, and the dialog fitted round them.
    auto* inputs = dialog.InputsGrid();
    auto* outputs = dialog.OutputsGrid();
    QCOMPARE(inputs->GetItemCount(), 16);
    QCOMPARE(inputs->model()->headerData(2, Qt::Horizontal).toString(), QString("Обнуление"));
    // Rows count from 0 and captions from 1: row 3 is "Счетчик 4", row 5 of the outputs is "Выход
    // 6".
    QCOMPARE(inputs->GetItemText(3, 1), std::string("Счетчик 4"));
    QCOMPARE(inputs->GetItemText(3, 2), std::string("Сброс"));
    QCOMPARE(outputs->GetItemText(5, 1), std::string("Выход 6"));
    QCOMPARE(inputs->rowHeight(0), 20);
    // The height is bounded from both sides: the grid must fit, and less than 40 pixels may remain
    // below it.
    QVERIFY(dialog.height() > inputs->geometry().bottom() && dialog.height() < inputs->geometry().bottom() + 40);
    QVERIFY(dialog.width() > outputsColumn.right());
}

void StateInOutDialogTest::theCombinedModulesCellsNeverOverlap_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    // The counts of 32 fill both columns with the largest number of cells the dialog makes for one
    // direction, the tightest case for the layout.
    QTest::newRow("QVC-01") << "QVC-01" << 16 << 6;
    QTest::newRow("QVC-03") << "QVC-03" << 8 << 4;
    QTest::newRow("QVC-01 with 32 of each") << "QVC-01" << 32 << 32;
    QTest::newRow("QVC-03 with 32 of each") << "QVC-03" << 32 << 32;
}

// The module models' own places and steps: every cell stands clear of every other cell, of the captions and
// of the grids, inside the dialog and under the caption of its own column.
void StateInOutDialogTest::theCombinedModulesCellsNeverOverlap() {
    QFETCH(QString, model);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    IoModuleDocument document(inputs, outputs);
    // Held through the base class, so one body serves both models. The model keeps to the same
    // order as above: after the document it is given, before the scope that makes it current.
    std::unique_ptr<BaseDevice::CBaseDevice> module;
    if (model == "QVC-01") module = std::make_unique<BaseDevice::CQVC01>(&document);
    else module = std::make_unique<BaseDevice::CQVC03>(&document);
    ScopedModel current(module.get());
    ScriptedLink link;
    CStateInOutDlg dialog(*module, link);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // One cell for each input or output, but no more than 32 in a direction.
    QCOMPARE(static_cast<int>(dialog.InputIndicators().size()), std::min(inputs, 32));
    QCOMPARE(static_cast<int>(dialog.OutputIndicators().size()), std::min(outputs, 32));

    // A rectangle with a name, so that a failed check can say which two things collided.
    struct Placed {
        QString what;
        QRect rect;
    };
    std::vector<Placed> cells, others;
    for (std::size_t i = 0; i < dialog.InputIndicators().size(); ++i)
        cells.push_back({QString("input cell %1").arg(i + 1), dialog.InputIndicators()[i]->geometry()});
    for (std::size_t i = 0; i < dialog.OutputIndicators().size(); ++i)
        cells.push_back({QString("output cell %1").arg(i + 1), dialog.OutputIndicators()[i]->geometry()});
    others = {{"inputs caption", dialog.InputsCaption()->geometry()},
              {"outputs caption", dialog.OutputsCaption()->geometry()},
              {"inputs grid", dialog.InputsGrid()->geometry()},
              {"outputs grid", dialog.OutputsGrid()->geometry()}};
    const QRect inside = dialog.rect();
    // Starting j at i + 1 checks each pair of cells once and never a cell against itself. With 16
    // inputs and 6 outputs that is 22 cells and 231 pairs, and each cell is also held against the
    // two captions and two grids.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        QVERIFY2(inside.contains(cells[i].rect), qPrintable(cells[i].what));
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            QVERIFY2(!cells[i].rect.intersects(cells[j].rect), qPrintable(cells[i].what + " / " + cells[j].what));
        for (const Placed& other : others)
            QVERIFY2(!cells[i].rect.intersects(other.rect), qPrintable(cells[i].what + " / " + other.what));
    }
    // The captions and grids get the same check among themselves, which the loop over the cells
    // does not cover.
    for (std::size_t i = 0; i < others.size(); ++i) {
        QVERIFY2(inside.contains(others[i].rect), qPrintable(others[i].what));
        for (std::size_t j = i + 1; j < others.size(); ++j)
            QVERIFY2(!others[i].rect.intersects(others[j].rect), qPrintable(others[i].what + " / " + others[j].what));
    }
    // Compares only the left and right edges. A cell of the outputs that strayed into the inputs'
    // column could pass the overlap check in a free spot; this one catches it.
    const auto under = [](const QRect& cell, const QRect& caption) {
        return cell.left() >= caption.left() && cell.right() <= caption.right();
    };
    for (const auto* cell : dialog.InputIndicators()) QVERIFY(under(cell->geometry(), dialog.InputsCaption()->geometry()));
    for (const auto* cell : dialog.OutputIndicators())
        QVERIFY(under(cell->geometry(), dialog.OutputsCaption()->geometry()));
    // Closing may have to wait for the worker to finish its read, so the test runs the event loop
    // until the dialog has gone instead of expecting it hidden at once.
    dialog.reject();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kPatienceMs);
}

void StateInOutDialogTest::aModuleOfOneKindUsesTheLeftColumn_data() {
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("title");
    QTest::newRow("inputs only") << 8 << 0 << "Состояние входов";
    QTest::newRow("outputs only") << 0 << 4 << "Состояние выходов";
}

void StateInOutDialogTest::aModuleOfOneKindUsesTheLeftColumn() {
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QFETCH(QString, title);
    Module module(inputs, outputs);
    CStateInOutDlg dialog(module.model, module.link);
    QCOMPARE(dialog.windowTitle(), title);
    // A count of 0 means the module lacks that kind, so the other kind's caption and grid are the
    // ones expected on screen.
    CGradientStatic* shown = inputs ? dialog.InputsCaption() : dialog.OutputsCaption();
    CGradientStatic* hidden = inputs ? dialog.OutputsCaption() : dialog.InputsCaption();
    auto* grid = inputs ? dialog.InputsGrid() : dialog.OutputsGrid();
    QVERIFY(shown->isVisibleTo(&dialog));
    QVERIFY(!hidden->isVisibleTo(&dialog));
    // With outputs only, the outputs' caption moves to where the inputs' grid stands, that is to
    // the left column, and its own grid follows it.
    QCOMPARE(shown->x(), dialog.InputsGrid()->x());
    QCOMPARE(grid->pos().x(), shown->x());
    QVERIFY(grid->isVisibleTo(&dialog));
    // One column wide: the caption and its margins.
    QCOMPARE(dialog.width(), shown->width() + 14);
    const auto& cells = inputs ? dialog.InputIndicators() : dialog.OutputIndicators();
    // One of the two counts is 0, so the sum is the count of the kind present: 8 + 0 or 0 + 4.
    QCOMPARE(static_cast<int>(cells.size()), inputs + outputs);
    for (const auto* cell : cells) QVERIFY(cell->geometry().right() < dialog.width());
}

void StateInOutDialogTest::cellsStandInRowsOfColumns_data() {
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cells");
    // Five cells in 2 columns make rows of 1-2, 3-4 and 5, the last one not full. The last row of
    // this table asks for 40 outputs and gets 32 cells in 8 columns, four full rows.
    QTest::newRow("5") << 5 << 2 << 5;
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("40") << 40 << 8 << 32;
}

void StateInOutDialogTest::cellsStandInRowsOfColumns() {
    QFETCH(int, outputs);
    QFETCH(int, columns);
    QFETCH(int, cells);
    Module module(2, outputs);
    CStateInOutDlg dialog(module.model, module.link);
    const auto& field = dialog.OutputIndicators();
    QCOMPARE(static_cast<int>(field.size()), cells);
    // Collects the distinct left edges; their number is the number of columns in use. With no
    // outputs the loop does not run and the set stays empty, which agrees with the expected 0.
    std::set<int> lefts;
    for (std::size_t i = 0; i < field.size(); ++i) {
        QCOMPARE(field[i]->Label(), QString::number(i + 1));
        lefts.insert(field[i]->x());
        // Numbered along the rows: the cell a row further down is `columns` further on.
        if (i >= static_cast<std::size_t>(columns)) {
            // For 5 outputs in 2 columns, index 2 must stand under index 0, index 3 under 1 and
            // index 4 under 2: the same left edge, and a top below the bottom of the cell above.
            QCOMPARE(field[i]->x(), field[i - columns]->x());
            QVERIFY(field[i]->y() > field[i - columns]->geometry().bottom());
        }
    }
    QCOMPARE(static_cast<int>(lefts.size()), columns);
    // back() on an empty vector is undefined, so the row with no outputs skips this check.
    if (!field.empty()) QVERIFY(field.back()->geometry().bottom() < dialog.OutputsGrid()->y());
    // The limit of 32 is for the cells alone: with 40 outputs the grid still has 40 rows.
    QCOMPARE(dialog.OutputsGrid()->GetItemCount(), outputs);
}

void StateInOutDialogTest::theWorkersReadsFillTheGridsAndPaintTheCells() {
    Module module(3, 3);
    // The answers are set before the dialog exists, so even the worker's first read finds them.
    // Three outputs cover the three ways to paint: 1 is light green, 0.5 is hatched green, 0 keeps
    // the default.
    module.link.ReadGives(*module.document.inputCounters[1], "42");
    module.link.ReadGives(*module.document.outputs[0], "1");
    module.link.ReadGives(*module.document.outputs[1], "0.5");
    module.link.ReadGives(*module.document.outputs[2], "0");
    // 5 is binary 101: bits 0 and 2 are set, which lights the cells at index 0 and 2 and leaves
    // index 1 dark. The lit inputs come from this one value, not from the counters.
    module.document.inputBits->m_value = "5";  // inputs 1 and 3 on
    CStateInOutDlg dialog(module.model, module.link);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The worker delivers its reads one after another, so each value is waited for separately.
    // Counter 1 appears in row 1, column 0, the column of values.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.InputsGrid()->GetItemText(1, 0), std::string("42"), kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.OutputIndicators()[1]->Fill(), IndicatorFill::HatchedGreen, kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.OutputIndicators()[0]->Fill(), IndicatorFill::LightGreen, kPatienceMs);
    QCOMPARE(dialog.OutputIndicators()[0]->ValueText(), std::string("1"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.OutputIndicators()[2]->ValueText(), std::string("0"), kPatienceMs);
    QCOMPARE(dialog.OutputIndicators()[2]->Fill(), IndicatorFill::Default);
    QCOMPARE(dialog.OutputsGrid()->GetItemText(1, 0), std::string("0.5"));
    QCOMPARE(dialog.InputIndicators()[0]->Fill(), IndicatorFill::Orange);
    QCOMPARE(dialog.InputIndicators()[1]->Fill(), IndicatorFill::Default);
    QCOMPARE(dialog.InputIndicators()[2]->Fill(), IndicatorFill::Orange);

    // What a person sees: the lit cells in their colours.
    const QImage picture = dialog.grab().toImage();
    // The grab starts at the dialog's corner and geometry() is relative to the parent, so the two
    // can be added directly. Three pixels in from the cell's corner is past its outermost edge and
    // lands on the fill.
    const auto inside = [&](const myClass::CmyStatic* cell) {
        return picture.pixelColor(cell->geometry().topLeft() + QPoint(3, 3));
    };
    QCOMPARE(inside(dialog.InputIndicators()[0]), QColor(0xFF, 0xB0, 0x62));
    QCOMPARE(inside(dialog.OutputIndicators()[0]), QColor(0x71, 0xFF, 0x71));
    QCOMPARE(inside(dialog.InputIndicators()[1]), dialog.palette().color(QPalette::Window));
    dialog.reject();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kPatienceMs);
}

void StateInOutDialogTest::anEditedOutputIsWrittenAtOnce() {
    Module module(0, 2);
    Parameter& output = *module.document.outputs[1];
    CStateInOutDlg dialog(module.model, module.link);
    dialog.show();
    // Active, not merely exposed: the key presses below need a window that has the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.OutputsGrid();
    DoubleClick(*grid, 1, 0);
    QTRY_VERIFY(grid->GetEditBox());
    QCOMPARE(int{output.m_changed}, 1);  // the worker leaves it alone now
    // Only calls made from here on are examined, since the worker may have read this output before
    // the editor was opened. During the 300 ms it may go on reading the other output but not the
    // one being edited.
    const std::size_t callsBefore = module.link.Calls().size();
    QTest::qWait(300);
    for (std::size_t i = callsBefore; i < module.link.Calls().size(); ++i)
        QVERIFY(module.link.Calls()[i] != "read r.oe:1");
    grid->GetEditBox()->setText("1");
    QTest::keyClick(grid->GetEditBox(), Qt::Key_Return);
    // The worker writes it before its next read.
    QTRY_VERIFY(LinkMade(module.link, "write r.oe:1=1"));
    // After a good write the cell shows the new value and the mark is cleared, so the worker may
    // read the output again.
    QTRY_COMPARE(grid->GetItemText(1, 0), std::string("1"));
    QCOMPARE(int{output.m_changed}, 0);
    QVERIFY(Ui().boxes.empty());
    QVERIFY(dialog.isVisible());  // the Enter went to the edit, not to the dialog

    // A value the device does not take: told, and the cell goes back to what it showed.
    module.link.Fails(output, "Таймаут при передаче данных (нет связи)");
    DoubleClick(*grid, 1, 0);
    QTRY_VERIFY(grid->GetEditBox());
    // The output holds 1 from the write above. The refused 0 must not stay in the cell: the link's
    // text goes into the box, the parameter's name into its caption, and the cell shows 1 again.
    grid->GetEditBox()->setText("0");
    QTest::keyClick(grid->GetEditBox(), Qt::Key_Return);
    QTRY_COMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].caption, std::string("Ошибка параметра \"r.oe\""));
    QCOMPARE(Ui().boxes[0].text, std::string("Таймаут при передаче данных (нет связи)"));
    QCOMPARE(grid->GetItemText(1, 0), std::string("1"));
}

void StateInOutDialogTest::anEditLeftWithEscapeIsReadAgain() {
    Module module(0, 2);
    Parameter& output = *module.document.outputs[0];
    module.link.ReadGives(output, "1");
    CStateInOutDlg dialog(module.model, module.link);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.OutputsGrid();
    DoubleClick(*grid, 0, 0);
    QTRY_VERIFY(grid->GetEditBox());
    // Opening the editor alone marks the output as changed, before a character is typed. If Escape
    // left the mark in place, the worker would pass this output over from then on.
    QCOMPARE(int{output.m_changed}, 1);
    QTest::keyClick(grid->GetEditBox(), Qt::Key_Escape);
    QTRY_COMPARE(int{output.m_changed}, 0);
    QVERIFY(dialog.isVisible());
    const std::size_t callsBefore = module.link.Calls().size();
    // Waits for at least three more calls in a module with two outputs, so the worker is known to
    // be still running after the edit was dropped. The value 1 in the cell then comes from its
    // read, and no 0 was sent.
    QTRY_VERIFY_WITH_TIMEOUT(module.link.Calls().size() > callsBefore + 2, kPatienceMs);
    QVERIFY(LinkMade(module.link, "read r.oe:0"));
    QTRY_COMPARE_WITH_TIMEOUT(grid->GetItemText(0, 0), std::string("1"), kPatienceMs);
    QVERIFY(!LinkMade(module.link, "write r.oe:0=0"));
}

void StateInOutDialogTest::sbrosResetsTheCounterAndTellsAFailure() {
    Module module(3, 0);
    Parameter& counter = *module.document.inputCounters[2];
    // A count other than 0 at the start, so the reset has something to change.
    counter.m_value = "17";
    CStateInOutDlg dialog(module.model, module.link);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* grid = dialog.InputsGrid();
    // Column 2 holds the "Сброс" cells. A single click there writes 0 to the counter of that row:
    // row 2 gives "write r.Cou:2=0". No editor is opened and no question is asked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 2, 2));
    QTRY_VERIFY(LinkMade(module.link, "write r.Cou:2=0"));
    QVERIFY(Ui().boxes.empty());

    module.link.Fails(counter, "Не могу раскодировать ответ");
    // The same click with a refusing link: the box has the link's own text and the warning icon.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 2, 2));
    QTRY_COMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].caption, std::string("Ошибка параметра \"r.Cou\""));
    QCOMPARE(Ui().boxes[0].text, std::string("Не могу раскодировать ответ"));
    QCOMPARE(Ui().boxes[0].style, Mb::IconWarning);
    // The value cells open no editor on a counter.
    DoubleClick(*grid, 2, 0);
    QVERIFY(!grid->GetEditBox() && !grid->GetDropDown());
}

void StateInOutDialogTest::closingWaitsForTheReadOnTheLine_data() {
    QTest::addColumn<int>("key");  // 0: the close box
    // The three ways to close share one body; 0 is free to mean the close box because it is not
    // the code of either key used here.
    QTest::newRow("Escape") << int{Qt::Key_Escape};
    QTest::newRow("Enter") << int{Qt::Key_Return};
    QTest::newRow("close box") << 0;
}

void StateInOutDialogTest::closingWaitsForTheReadOnTheLine() {
    QFETCH(int, key);
    Module module(2, 2);
    // Held before the dialog is built, so the very first read is caught. From then on the worker
    // is stopped inside a read until Release().
    module.link.HoldReads();
    CStateInOutDlg dialog(module.model, module.link);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Without this the close could arrive before the worker had begun to read, and there would be
    // nothing to wait for.
    QVERIFY(module.link.WaitForReads(1));
    const auto close = [&] {
        if (key)
            QTest::keyClick(&dialog, Qt::Key(key));
        else
            dialog.close();
    };
    close();
    // Runs the event loop for a while, so a dialog that closed too early would have had time to
    // disappear.
    QTest::qWait(100);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.WorkerEnded());
    close();  // asked again while the read is still on the line: still waits
    QTest::qWait(50);
    QVERIFY(dialog.isVisible());
    // The held read now ends, the worker stops, and the dialog hides with no further request from
    // the user.
    module.link.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kPatienceMs);
    QVERIFY(dialog.WorkerEnded());
    // Enter also ends as Rejected: the dialog has no accepting way out.
    QCOMPARE(dialog.result(), int{QDialog::Rejected});
    // The held read is the only call. Although two inputs and two outputs were waiting, the worker
    // began no other read once it had been asked to stop.
    QCOMPARE(module.link.Calls().size(), 1u);
}

void StateInOutDialogTest::toggleAllTellsItsFirstFailure() {
    Module module(0, 3);
    // Output 0 already holds 1 and is still sent 1 below, so the values are not inverted one by
    // one.
    module.document.outputs[0]->m_value = "1";
    module.link.Fails(*module.document.outputs[1], "Таймаут при передаче данных (нет связи)");
    module.link.Fails(*module.document.outputs[2], "Не могу раскодировать ответ");
    CStateInOutDlg dialog(module.model, module.link);
    // Called directly on a dialog that is not shown. The writes are finished when it returns, so
    // the checks below need no waiting.
    dialog.OnToggleAllOutputs();
    // Output 2 is written although output 1 has failed before it: a failure does not end the
    // round. Both failures give a single box, with the text of the first.
    QVERIFY(LinkMade(module.link, "write r.oe:0=1") && LinkMade(module.link, "write r.oe:2=1"));
    QCOMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].caption, std::string("Ошибка параметра \"r.oe\""));
    QCOMPARE(Ui().boxes[0].text, std::string("Таймаут при передаче данных (нет связи)"));
}

void StateInOutDialogTest::aModuleWithInputValuesShowsThemInItsCells() {
    IoModuleDocument document(3, 0, "rEAd");
    BaseDevice::CQVI01 model(&document);
    ScopedModel current(&model);
    ScriptedLink link;
    // Here the values read for the inputs themselves light the cells: a 1 at index 0 and 2 paints
    // them orange. In the test with inputBits the counters had no part in the colour.
    link.ReadGives(*document.inputCounters[0], "1");
    link.ReadGives(*document.inputCounters[2], "1");
    CStateInOutDlg dialog(model, link);
    QCOMPARE(dialog.windowTitle(), QString("Состояние входов"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only the last input has a wait; the checks of the two before it count on their being painted
    // by then.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.InputIndicators()[2]->Fill(), IndicatorFill::Orange, kPatienceMs);
    QCOMPARE(dialog.InputIndicators()[0]->Fill(), IndicatorFill::Orange);
    QCOMPARE(dialog.InputIndicators()[1]->ValueText(), std::string("0"));
    QCOMPARE(dialog.InputIndicators()[1]->Fill(), IndicatorFill::Default);
    dialog.reject();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kPatienceMs);
}

void StateInOutDialogTest::qvc03TellsAFailedWriteInItsOwnWords() {
    IoModuleDocument document(1, 2);
    BaseDevice::CQVC03 model(&document);
    ScopedModel current(&model);
    ScriptedLink link;
    // The link reports a timeout, yet the box below carries this model's own sentence. The caption
    // with the parameter's name stays as for the other models.
    link.Fails(*document.outputs[1], "Таймаут при передаче данных (нет связи)");
    CStateInOutDlg dialog(model, link);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.OutputsGrid();
    DoubleClick(*grid, 1, 0);
    QTRY_VERIFY(grid->GetEditBox());
    grid->GetEditBox()->setText("1");
    QTest::keyClick(grid->GetEditBox(), Qt::Key_Return);
    QTRY_COMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].text, std::string("Не удалось записать параметр!"));
    QCOMPARE(Ui().boxes[0].caption, std::string("Ошибка параметра \"r.oe\""));
    dialog.reject();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kPatienceMs);
}

void StateInOutDialogTest::screenshot() {
    SCREENSHOT_FUNCTION();
    // QVC-01 as its model lays it out: 16 inputs, 6 outputs.
    IoModuleDocument document(16, 6);
    BaseDevice::CQVC01 model(&document);
    ScopedModel current(&model);
    ScriptedLink link;
    const char* inputs[] = {"12", "0", "3", "1044", "7", "0", "0", "28", "5", "0", "61", "2", "0", "0", "9", "130"};
    for (int i = 0; i < 16; ++i) link.ReadGives(*document.inputCounters[i], inputs[i]);
    const char* outputs[] = {"1", "0", "0.5", "1", "0", "0.25"};
    for (int i = 0; i < 6; ++i) link.ReadGives(*document.outputs[i], outputs[i]);
    // 41737 is 32768 + 8192 + 512 + 256 + 8 + 1, that is bits 15, 13, 9, 8, 3 and 0, so inputs 1,
    // 4, 9, 10, 14 and 16 are lit.
    document.inputBits->m_value = "41737";
    CStateInOutDlg dialog(model, link);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The last output and the last counter must have arrived before the picture is taken, or it
    // could show grids only partly filled. 0.25 is hatched like 0.5: a value between 0 and 1.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.OutputIndicators()[5]->Fill(), IndicatorFill::HatchedGreen, kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.InputsGrid()->GetItemText(15, 0), std::string("130"), kPatienceMs);
    Screenshot::Save(dialog, QStringLiteral("io-state"));
    dialog.reject();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kPatienceMs);
}

QTEST_MAIN(StateInOutDialogTest)
#include "StateInOutDialogTest.moc"
