// The view around the tree-list control: sorting from the header, horizontal scrolling, the state icon,
// and what the rows look like.
#include "Screenshot.h"
#include "TreeListTestSupport.h"

#include "controls/TreeListDelegate.h"
#include "controls/TreeListEditBox.h"
#include "controls/TreeListHeaderCtrl.h"
#include "controls/TreeListModel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollBar>

using TreeList::Item;

// Sends synthetic mouse and key events to a shown tree-list view and checks what the header, the
// scroll bar, the cell tip and the rows report back. The widget tests each build their own
// ViewFixture, so no rows, sort order or scroll position carry over from one to the next. The
// eliding and text colour tests need no window: they call the delegate's functions directly with
// rows from their data slots. The screenshot test fills a realistic tree, opens two editors in
// turn and saves a picture of each.
class TreeListViewTest : public QObject {
    Q_OBJECT

private slots:
    void headerClicksSortEveryLevelWithTheArrow();
    void scrollBarAppearsOnlyWhenColumnsAreWider();
    void horizontalStepsAndThumb();
    void stateIconClickIsReportedOnce();
    void cellTipShowsBelowTheRowUntilClicked();
    // Qt Test calls the slot with the _data suffix first, then runs its namesake once for each row
    // it added, so the two names must stay in step.
    void elideCellText_data();
    void elideCellText();
    void textColours_data();
    void textColours();
    void screenshotOfAFilledTree();
};

namespace {

// Create() runs before the columns are added, and the columns are in place before the view is
// shown. Their widths add up to 1150, so the default 700-pixel window has to scroll, while a
// 1400-pixel one does not.
struct ViewFixture {
    explicit ViewFixture(QSize size = QSize(700, 300)) {
        view.Create();
        AddParameterColumns(view.Tree());
        view.resize(size);
        view.show();
        // Kept as a flag because QVERIFY only returns from the function it stands in; inside a
        // constructor it would let the test carry on. Each test therefore checks ok itself.
        ok = QTest::qWaitForWindowExposed(&view);
    }
    TestTreeListCtrl& tree() { return view.Tree(); }

    // Clicks the middle of the title, away from the edges where a press would start a column
    // resize. The position follows the current scrolling but nothing is scrolled into view, so the
    // column must already be visible: column 3 starts at 510 and is 180 wide, which puts the click
    // at 600 of 700.
    void ClickTitle(int column) {
        auto& header = tree().GetHeaderCtrl();
        const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
    }

    TestView view;
    bool ok = false;
};

// Collects one column of a parent's direct children in display order, without descending. A null
// parent stands for the top level.
std::vector<std::string> Texts(const TreeList::CTreeListCtrl& tree, Item parent, int column) {
    std::vector<std::string> texts;
    for (Item i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i)) texts.push_back(tree.GetItemText(i, column));
    return texts;
}

// The cutting rule as it reads: drop characters while too wide, then one more, then "...".
QString ElideByTheRule(QString text, const QFontMetrics& metrics, int width) {
    int dropped = 0;
    // The dots are not measured, so the result may be wider than the limit used here. With text 50
    // wide in a cell of 57 the limit is 49: one character goes for the width, a second for the
    // dots. A negative limit ends with empty text and leaves only "...".
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > width - 8) {
        text.chop(1);
        ++dropped;
    }
    // Text that was empty from the start also leaves here, so it gets no dots however narrow the
    // cell is.
    if (dropped == 0) return text;
    if (!text.isEmpty()) text.chop(1);
    return text + "...";
}

}  // namespace

void TreeListViewTest::headerClicksSortEveryLevelWithTheArrow() {
    ViewFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // Three levels; column 0 names the rows, column 3 holds numbers in another order.
    const std::vector<std::pair<std::string, std::string>> rows{{"Канал 2", "30"}, {"Канал 10", "100"}, {"Канал 1", "4"}};
    // The same three rows go under each parent, so a single expected list serves for all levels: 3
    // top rows, 9 below them and 27 at the bottom.
    auto fill = [&](Item parent) {
        for (const auto& [name, value] : rows) tree.SetItemText(tree.InsertItem(name, 0, 0, false, false, parent), 3, value);
    };
    fill(nullptr);
    for (Item top = tree.GetRootItem(); top; top = tree.GetNextSiblingItem(top)) {
        fill(top);
        for (Item mid = tree.GetChildItem(top); mid; mid = tree.GetNextSiblingItem(mid)) fill(mid);
    }
    // Compares 13 sibling lists: the top level, the children of 3 top rows and the children of 9
    // middle rows. A sort that stopped at the first level would fail here.
    auto everyLevelIs = [&](int column, const std::vector<std::string>& expected) {
        if (Texts(tree, nullptr, column) != expected) return false;
        for (Item top = tree.GetRootItem(); top; top = tree.GetNextSiblingItem(top)) {
            if (Texts(tree, top, column) != expected) return false;
            for (Item mid = tree.GetChildItem(top); mid; mid = tree.GetNextSiblingItem(mid))
                if (Texts(tree, mid, column) != expected) return false;
        }
        return true;
    };
    auto& header = tree.GetHeaderCtrl();
    QCOMPARE(header.GetSortImage(0), 0);  // the first column starts as sorted ascending

    f.ClickTitle(0);
    // The column already counts as ascending, so the first click turns it to descending. Numbers
    // inside the names compare by value: plain text order would put "Канал 2" before "Канал 10"
    // here.
    QVERIFY(everyLevelIs(0, {"Канал 10", "Канал 2", "Канал 1"}));
    QCOMPARE(header.GetSortImage(0), 1);

    f.ClickTitle(3);
    // A newly chosen column starts ascending and takes the arrow from the old one. As text, "100"
    // would come before "30" and "4".
    QVERIFY(everyLevelIs(3, {"4", "30", "100"}));
    QCOMPARE(header.GetSortImage(3), 0);
    QCOMPARE(header.GetSortImage(0), -1);
    f.ClickTitle(3);
    QVERIFY(everyLevelIs(3, {"100", "30", "4"}));
    QCOMPARE(header.GetSortImage(3), 1);
    f.ClickTitle(3);
    QVERIFY(everyLevelIs(3, {"4", "30", "100"}));
    QCOMPARE(header.GetSortImage(3), 0);

    f.ClickTitle(0);
    // Column 0 was descending when it was left, yet it comes back ascending: the direction is not
    // remembered per column.
    QVERIFY(everyLevelIs(0, {"Канал 1", "Канал 2", "Канал 10"}));
    for (int c = 1; c < tree.GetColumnCount(); ++c) QCOMPARE(header.GetSortImage(c), -1);
}

void TreeListViewTest::scrollBarAppearsOnlyWhenColumnsAreWider() {
    ViewFixture f(QSize(1400, 300));
    QVERIFY(f.ok);
    QScrollBar* bar = f.tree().horizontalScrollBar();
    // Visibility settles while events are processed, so the check is retried instead of being made
    // once.
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(!f.view.HasHorizontalScroll());
    QCOMPARE(bar->value(), 0);

    // Widening column 6 from 220 to 900 brings the total from 1150 to 1830, past the 1400-pixel
    // window.
    f.tree().GetHeaderCtrl().resizeSection(6, 900);
    f.tree().RecalcTotalWidth();
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(f.view.HasHorizontalScroll());
    QCOMPARE(bar->maximum(), f.tree().GetTotalWidth() - f.tree().viewport()->width());
}

void TreeListViewTest::horizontalStepsAndThumb() {
    ViewFixture f;
    QVERIFY(f.ok);
    QScrollBar* bar = f.tree().horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    const int max = bar->maximum();

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar->value(), 6);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The second step back starts from 0 and must stay there.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(bar->value(), 0);

    // A dragged thumb lands on the next multiple of 6 above it.
    bar->setSliderDown(true);
    // Positions round up to a multiple of 6: 7 gives 12 and 13 gives 18.
    bar->setSliderPosition(7);
    QCOMPARE(bar->value(), 12);
    bar->setSliderPosition(13);
    QCOMPARE(bar->value(), 18);
    // The end need not be a multiple of 6, so it has to be reached exactly, not rounded past or
    // short of.
    bar->setSliderPosition(max);
    QCOMPARE(bar->value(), max);
    bar->setSliderPosition(0);
    QCOMPARE(bar->value(), 0);
    bar->setSliderDown(false);

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar->value(), max);
    // Header and cells move together.
    const QRect cell = f.tree().GetItemRect(f.tree().InsertItem("строка", 0, 0, false, false, nullptr), 3);
    // The bar is still at its maximum here, so both positions include the full scroll offset.
    QCOMPARE(cell.left(), f.tree().GetHeaderCtrl().sectionViewportPosition(3));
}

void TreeListViewTest::stateIconClickIsReportedOnce() {
    ViewFixture f;
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    Item polled = tree.InsertItem("Температура", 26, 26, true, false, nullptr);
    tree.SetItemStateImage(polled, 1);
    std::vector<Item> clicks;
    QObject::connect(&tree, &TreeList::CTreeListCtrl::stateIconClicked, &tree, [&](Item item) { clicks.push_back(item); });

    const QRect row = tree.visualRect(tree.GetModel().index(0, 0));
    const QPoint onIcon(row.left() + 8, row.center().y());
    // Confirms that the chosen point, 8 pixels into the row, really hits the icon; otherwise the
    // counts below would prove nothing.
    QVERIFY(tree.IsOnStateIcon(polled, onIcon));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onIcon);
    QCOMPARE(clicks.size(), std::size_t(0));  // delivered after the click
    QTRY_COMPARE(clicks.size(), std::size_t(1));
    QCOMPARE(clicks[0], polled);
    // Clicking switches the state image between 1 and 3; the second icon click below brings it
    // back to 1.
    QCOMPARE(tree.GetItemStateImage(polled), 3);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, polled, 0));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, polled, 3));
    // Reports arrive through the event loop, so it must run before the count can show that clicks
    // on the text and on the value added none.
    QCoreApplication::processEvents();
    QCOMPARE(clicks.size(), std::size_t(1));

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onIcon);
    QTRY_COMPARE(clicks.size(), std::size_t(2));
    QCOMPARE(tree.GetItemStateImage(polled), 1);
}

void TreeListViewTest::cellTipShowsBelowTheRowUntilClicked() {
    ViewFixture f;
    QVERIFY(f.ok);
    Item row = f.tree().InsertItem("Температура", 26, 26, false, false, nullptr);
    f.view.ShowCellTip(row, "Датчик отключен.");
    QLabel* tip = f.view.findChild<QLabel*>();
    QVERIFY(tip && tip->isVisible());
    QCOMPARE(tip->text(), QString("Датчик отключен."));
    const QRect cell = f.tree().GetItemRect(row, 0);
    // Both sides are in screen coordinates, and the bound is the top edge of the row.
    QVERIFY(tip->geometry().top() > f.tree().viewport()->mapToGlobal(cell.topLeft()).y());
    // The press alone must hide the tip; no release is sent.
    QTest::mousePress(tip, Qt::LeftButton);
    QVERIFY(!tip->isVisible());
}

void TreeListViewTest::elideCellText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("slack");  // cell width minus the text's width
    // The rule keeps 8 pixels free, so a slack of 8 is the smallest that leaves the text whole and
    // 7 already cuts it.
    QTest::newRow("fits with 8 pixels to spare") << "Значение" << 8;
    QTest::newRow("one pixel short") << "Значение" << 7;
    QTest::newRow("much too wide") << "Ошибки обмена и несоответствия" << -120;
    QTest::newRow("narrower than the dots") << "Ошибка" << -1000;
    QTest::newRow("empty") << "" << -20;
}

void TreeListViewTest::elideCellText() {
    QFETCH(QString, text);
    QFETCH(int, slack);
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The width is derived from the measured text, so the rows hold for whatever system font is
    // present.
    const int width = metrics.horizontalAdvance(text) + slack;
    const QString shown = TreeList::CTreeListDelegate::ElideCellText(text, metrics, width);
    QCOMPARE(shown, ElideByTheRule(text, metrics, width));
    // Checks the boundary without the helper above, so a mistake shared by both implementations
    // would still show.
    QCOMPARE(shown == text, slack >= 8 || text.isEmpty());
}

void TreeListViewTest::textColours_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("expected");  // "own", "grey" or "highlight"
    // The cast matters: a streamed value must have exactly the type its column was declared with.
    QTest::newRow("green") << uint(TreeList::Colours::Green) << false << false << "own";
    QTest::newRow("disabled green is grey") << uint(TreeList::Colours::Green) << true << false << "grey";
    QTest::newRow("disabled black is grey") << uint(TreeList::Colours::Black) << true << false << "grey";
    // Red is the exception among the disabled rows: it keeps its own colour where green, black and
    // blue turn grey.
    QTest::newRow("disabled red stays red") << uint(TreeList::Colours::Red) << true << false << "own";
    QTest::newRow("disabled blue is grey") << uint(TreeList::Colours::Blue) << true << false << "grey";
    QTest::newRow("selected") << uint(TreeList::Colours::Red) << false << true << "highlight";
}

void TreeListViewTest::textColours() {
    QFETCH(uint, colour);
    QFETCH(bool, disabled);
    QFETCH(bool, selected);
    QFETCH(QString, expected);
    TreeList::CTLItem record(colour);
    record.m_disabled = disabled;
    QPalette palette;
    // Both palette entries are set here so that the result does not depend on the desktop's theme.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(1, 2, 3));
    const QColor shown = TreeList::CTreeListDelegate::TextColour(record, selected, palette);
    const QColor want = expected == "own"    ? TreeList::ToQColor(colour)
                        : expected == "grey" ? QColor(128, 128, 128)
                                             : QColor(1, 2, 3);
    QCOMPARE(shown, want);
}

// Not a check of pixels: the pictures are for a person to look at (Cyrillic, columns, editor).
void TreeListViewTest::screenshotOfAFilledTree() {
    SCREENSHOT_FUNCTION();
    ViewFixture f(QSize(1100, 330));
    QVERIFY(f.ok);
    TestTreeListCtrl& tree = f.tree();
    // The tree receives the addresses of these objects, so they have to stay in scope through both
    // edits. The speed and stat parameters keep default facts, as neither is opened for editing.
    FakeBranch device, network;
    FakeParameter address, speed, mode, temperature, stat;
    address.facts = {"Addr", false, false, "int", 1, true};
    mode.facts = {"Mode", false, false, "Нет:Да:Авто", 1, true};
    temperature.facts = {"t.cur", true, false, "float", 1, true};

    Item root = tree.InsertItem("Конфигурация ЗЕФ (Безымянный)", 25, 25, false, false, nullptr);
    Item dev = tree.InsertItemFast(&device, "ЗЕФ10", 1, 1, false, false, root);
    Item net = tree.InsertItemFast(&network, "Сетевые параметры прибора", 4, 4, false, false, dev);
    // Adds one parameter row under net. Exactly one of the two flags is set, depending on drop,
    // and the six texts fill columns 1 to 6, column 0 being the comment.
    auto parameter = [&](FakeParameter& p, const char* comment, const char* name, const char* value, int image,
                         bool drop, TreeList::Colour colour, const char* error = "") {
        Item row = tree.InsertItemFast(&p, comment, image, image, !drop, drop, net);
        tree.SetItemTexts(row, {std::string(name), std::string("1"), std::string(value), std::string("Редактируемый"),
                                std::string("Пользователь"), std::string(error)}, colour);
        return row;
    };
    Item addr = parameter(address, "Сетевой адрес прибора", "Addr", "1", 28, false, TreeList::Colours::Black);
    parameter(speed, "Скорость обмена, бит/с", "PrtY", "9600", 27, true, TreeList::Colours::Green);
    parameter(mode, "Режим работы выхода с очень длинным описанием, которое не помещается", "Mode", "Авто", 27, true,
              TreeList::Colours::Red, "Превышено время ожидания ответа от прибора");
    Item fixed = parameter(stat, "Состояние прибора", "Stat", "0x00", 30, false, TreeList::Colours::Blue,
                           "Знач-е в приборе: 0x01");
    tree.SetItemDisabled(fixed, true, false, false);
    Item monitor = tree.InsertItem("Мониторинг", 26, 26, false, false, root);
    Item title = tree.InsertItem("     Имя параметра", 49, 49, false, false, monitor);
    // An empty optional holds the place of a column that gets no text, so that "Значение" still
    // lands in column 3.
    tree.SetItemTexts(title, {std::string("Период"), std::nullopt, std::string("Значение"), std::nullopt, std::nullopt,
                              std::string("Ошибки обмена и несоответствия")}, TreeList::Colours::Black);
    tree.SetItemBold(title, true, false);
    Item polled = tree.InsertItemFast(&temperature, "Температура, °C", 26, 26, true, false, monitor);
    tree.SetItemTexts(polled, {std::string("1000"), std::nullopt, std::string("23.41")}, TreeList::Colours::Black);
    tree.SetItemStateImage(polled, 3);
    Item idle = tree.InsertItem("Влажность, %", 26, 26, true, false, monitor);
    tree.SetItemStateImage(idle, 1);
    // The branches must be open before the double clicks, because a row under a collapsed parent
    // has no cell on screen to aim at.
    for (Item i : {root, dev, net, monitor}) tree.Expand(i);

    DoubleClickCell(tree, addr, 3);
    // Also stops the test before keys are sent to a null editor.
    QVERIFY(tree.ActiveEditBox());
    QTest::keyClicks(tree.ActiveEditBox(), "247");
    QCoreApplication::processEvents();
    Screenshot::Save(f.view, "treelist-edit-box");

    // Siblings follow in insertion order: address, speed, mode. Two steps on from the address is
    // the row with a value list, which opens a drop-down instead of an edit box.
    Item modeRow = tree.GetNextSiblingItem(tree.GetNextSiblingItem(addr));
    DoubleClickCell(tree, modeRow, 3);
    QVERIFY(tree.ActiveComboBox());
    QCoreApplication::processEvents();
    Screenshot::Save(f.view, "treelist-drop-down");
}

// Supplies main() with a QApplication, which the widgets and the system font need. The class with
// Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TreeListViewTest)
#include "TreeListViewTest.moc"
