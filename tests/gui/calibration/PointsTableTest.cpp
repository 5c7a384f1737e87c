// The point table of the mutual-inductance wizard on the grid: its 21 rows with their objects, the count
// that enables rows, typed values that commit with six decimals or are refused, and the measure buttons,
// which only enabled rows answer.
#include "calibration/inductance/CPointsTableCtrl.h"
#include "controls/grid/CellFlags.h"
#include "controls/grid/CmyEdit.h"
#include "model/Parameter.h"
#include "../QTestStrings.h"

#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using myClass::CPointsTableCtrl;

namespace {

// Keeps one point table in a shown window and records what its measure buttons report. The layout
// hands the table to `window` as a child, so the raw `table` pointer is valid as long as the
// fixture lives and must not be deleted by hand.
class TableWindow {
public:
    // `measuring` decides the column count: true gives four columns, the last with the measure
    // button, and false gives three.
    explicit TableWindow(bool measuring) {
        auto* layout = new QVBoxLayout(&window);
        table = new CPointsTableCtrl;
        layout->addWidget(table);
        window.resize(420, 300);
        window.show();
        table->CreatePoints(measuring);
        // The callback captures `this`, so the fixture has to stay where it was built. Its QWidget
        // member already rules out copying and moving.
        table->SetMeasure([this](int row, Parameter& p) { measured.emplace_back(row, &p); });
    }
    bool Open() { return QTest::qWaitForWindowExposed(&window); }
    // The point is in viewport coordinates and holds for the current scroll position, so ask for
    // it after scrolling and not before.
    QPoint Centre(int row, int column) const {
        return table->visualRect(table->model()->index(row, column)).center();
    }
    void Click(int row, int column) const {
        // A 300-pixel window may not show all 21 rows. Without the scroll, a click on a low row
        // could land outside the viewport and reach no cell.
        table->scrollTo(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, Centre(row, column));
    }
    void DoubleClick(int row, int column) const {
        // Click also brings the row into view, so the two positions worked out after it are the
        // ones on screen.
        Click(row, column);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, Centre(row, column));
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, Centre(row, column));
    }

    QWidget window;
    CPointsTableCtrl* table;
    std::vector<std::pair<int, Parameter*>> measured;
};

// Gives nullptr when the cell holds no object or one of another type. The tests dereference the
// result directly, so ask for cells that are expected to hold a Parameter.
Parameter* Cell(const CPointsTableCtrl& t, int row, int column) {
    return dynamic_cast<Parameter*>(t.GetCellObject(row, column));
}

}  // namespace

class PointsTableTest : public QObject {
    Q_OBJECT
private slots:
    void rowsAndTheirObjects();
    void theCountEnablesRows();
    void typedValuesCommitWithSixDecimals();
    void onlyEnabledRowsMeasure();
    void everyColumnIsCentred_data();
    void everyColumnIsCentred();
};

void PointsTableTest::rowsAndTheirObjects() {
    TableWindow w(true);
    const CPointsTableCtrl& t = *w.table;
    QCOMPARE(t.GetItemCount(), 21);
    QCOMPARE(t.GetColumnCount(), 4);
    // The first, a middle and the last row stand for all 21. The shown number counts from one and
    // the parameter's index from zero: row 20 shows "21" while its m_linearIndex is 20.
    for (int row : {0, 7, 20}) {
        QCOMPARE(t.GetItemText(row, 0), std::to_string(row + 1));
        QCOMPARE(t.GetCellFlags(row, 0), std::uint16_t{myClass::CellReadOnly});
        QCOMPARE(Cell(t, row, 1)->m_name, std::string("uU.Pn"));
        QCOMPARE(Cell(t, row, 1)->m_linearIndex, row);
        QCOMPARE(int{Cell(t, row, 1)->m_indexed}, 1);
        QCOMPARE(Cell(t, row, 2)->m_name, std::string("FV"));
        QCOMPARE(Cell(t, row, 3)->m_name, std::string("Rd.fH"));
        QCOMPARE(t.GetItemText(row, 1), std::string("0.000"));
        QCOMPARE(t.GetItemText(row, 3), std::string("Измерение"));
        QCOMPARE(t.GetCellFlags(row, 1), std::uint16_t(myClass::CellOwnsObject | myClass::CellNoHint));
        QCOMPARE(t.GetCellFlags(row, 3), std::uint16_t(myClass::CellOwnsObject | myClass::CellButton));
    }
    // Made once: a second call keeps the rows and their objects.
    Parameter* first = Cell(t, 0, 1);
    w.table->CreatePoints(true);
    QCOMPARE(t.GetItemCount(), 21);
    // Compares addresses, not contents: rows rebuilt with equal values would still fail here.
    QCOMPARE(Cell(t, 0, 1), first);

    // A tenth for the number, three tenths for each other column (each narrowed alike for the scroll bar).
    QCOMPARE(t.columnWidth(1), t.columnWidth(3));
    // Shares of 0.3 and 0.1 make a ratio of three. Asking for more than two leaves room for
    // rounding and the narrowing: at 400 pixels the columns would be about 120 and 40, and 120 >
    // 80 holds.
    QVERIFY(t.columnWidth(1) > 2 * t.columnWidth(0));
    TableWindow typed(false);
    QCOMPARE(typed.table->GetColumnCount(), 3);
    QCOMPARE(typed.table->columnWidth(1), typed.table->columnWidth(2));
    QVERIFY(typed.table->columnWidth(1) > 2 * typed.table->columnWidth(0));
}

void PointsTableTest::theCountEnablesRows() {
    TableWindow w(false);
    // The last count equals the number of rows, so that pass also covers a table with no disabled
    // row.
    for (int count : {2, 5, 21}) {
        w.table->SetPointCount(count);
        QCOMPARE(w.table->EnabledPointCount(), count);
        // Checks both sides of the border: with a count of 5, rows 0 to 4 are enabled and rows 5
        // to 20 disabled.
        for (int row = 0; row < 21; ++row)
            QCOMPARE(w.table->IsRowDisabled(row), row >= count);
        QCOMPARE(static_cast<int>(w.table->Inductances(count).size()), count);
        // The list has to end at the last enabled row: five inductances end with index 4.
        QCOMPARE(w.table->Inductances(count).back()->m_linearIndex, count - 1);
    }
}

void PointsTableTest::typedValuesCommitWithSixDecimals() {
    TableWindow w(false);
    w.table->SetPointCount(3);
    QVERIFY(w.Open());
    // The cases run in order on one table, and the last relies on the one before: "abc" goes into
    // the cell that already holds -3.123457, so a refusal shows as that value staying. In
    // -3.1234567 the seventh decimal is 7, which rounds the sixth up from 6 to 7.
    struct Case {
        int row, column;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, 1, "1.5", "1.500000"},
        {1, 2, "2.5e1", "25.000000"},
        {2, 1, "-3.1234567", "-3.123457"},
        {2, 1, "abc", "-3.123457"},  // refused: the old value stays
    };
    for (const Case& c : cases) {
        w.DoubleClick(c.row, c.column);
        myClass::CmyEdit* edit = w.table->GetEditBox();
        QVERIFY2(edit, c.typed);
        // The editor opens with the cell's old text. Selecting it lets the first key replace it
        // instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // The editor may go away only once the event loop runs, so its end is waited for before
        // the cell is read.
        QTRY_VERIFY(!w.table->GetEditBox());
        QCOMPARE(w.table->GetItemText(c.row, c.column), std::string(c.shown));
        // The text in the grid and the value in the parameter are checked apart, since a commit
        // has to reach both.
        QCOMPARE(Cell(*w.table, c.row, c.column)->m_value, std::string(c.shown));
    }
    // A disabled row opens no editor.
    w.DoubleClick(5, 1);
    // With a count of 3 the enabled rows are 0 to 2, so row 5 lies beyond them and keeps its
    // starting text.
    QVERIFY(!w.table->GetEditBox());
    QCOMPARE(w.table->GetItemText(5, 1), std::string("0.000"));
}

void PointsTableTest::onlyEnabledRowsMeasure() {
    TableWindow w(true);
    w.table->SetPointCount(4);
    QVERIFY(w.Open());
    w.Click(3, 3);
    // With a count of 4, row 3 is the last enabled row and row 4 the first disabled one. Its click
    // stands between two that are answered, so a wrong answer would show in both the size and the
    // order of `measured`.
    w.Click(4, 3);
    w.Click(1, 3);
    QCOMPARE(w.measured.size(), std::size_t{2});
    QCOMPARE(w.measured[0].first, 3);
    // The callback must get the very object held by the button's cell, not a copy of it.
    QCOMPARE(w.measured[0].second, Cell(*w.table, 3, 3));
    QCOMPARE(w.measured[1].first, 1);
    // Sets a value from code, without an editor. Both the shown text and the parameter have to
    // follow.
    QVERIFY(w.table->ApplyValue(3, 1, "2.750000"));
    QCOMPARE(w.table->GetItemText(3, 1), std::string("2.750000"));
    QCOMPARE(Cell(*w.table, 3, 1)->m_value, std::string("2.750000"));
}

void PointsTableTest::everyColumnIsCentred_data() {
    QTest::addColumn<bool>("measuring");
    QTest::newRow("typed") << false;
    QTest::newRow("measured") << true;
}

// Each cell's text, as drawn, stands in the middle of its cell.
void PointsTableTest::everyColumnIsCentred() {
    QFETCH(bool, measuring);
    TableWindow w(measuring);
    QVERIFY(w.Open());
    const QImage image = w.table->viewport()->grab().toImage();
    // The background is taken at the left edge of the first row, one pixel in, where a centred
    // number does not reach.
    const QColor background = image.pixelColor(1, w.Centre(0, 0).y());
    for (int column = 0; column < w.table->GetColumnCount(); ++column) {
        // The margins keep the cell's edges, such as grid lines, from being counted as text.
        const QRect cell = w.table->visualRect(w.table->model()->index(0, column)).adjusted(2, 2, -3, -2);
        // The bounds start crossed over. If no pixel is dark enough they stay so, and `left <=
        // right` below reports a column without text.
        int left = cell.right(), right = cell.left();
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Text counts when it is more than 80 grey levels darker than the background: on
                // white, 255, that means below 175, which leaves out the faint rim of smoothed
                // letters.
                if (qGray(c.rgb()) < qGray(background.rgb()) - 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        QVERIFY2(left <= right, qPrintable(QString("column %1 shows no text").arg(column)));
        // The middle of the dark span against the middle of the cell: text from 40 to 60 in a cell
        // centred on 51 gives 50 - 51 = -1. Up to three pixels are allowed, as letters seldom fill
        // their advance evenly.
        const int offCentre = (left + right) / 2 - cell.center().x();
        QVERIFY2(std::abs(offCentre) <= 3, qPrintable(QString("column %1: %2 px off its centre").arg(column).arg(offCentre)));
    }
}

QTEST_MAIN(PointsTableTest)
#include "PointsTableTest.moc"
