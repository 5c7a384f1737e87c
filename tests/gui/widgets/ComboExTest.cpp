// The combo box with a marked item: the colours each item is drawn with, what the open list and the
// closed box show of the mark, and the list filled from an array.
#include "Screenshot.h"
#include "WidgetTestSupport.h"
#include "controls/CComboEx.h"

#include <QAbstractItemView>
#include <QtTest>

namespace {

// A palette whose colours are easy to tell apart.
constexpr CComboEx::SystemColours kSystem{0xF0F0F0, 0x8A4B1E, 0x202020};
const QColor kGreen(0, 0xC8, 0);

// Pixels inside `area` within a few steps of `colour`.
int PixelsLike(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    // Clipped because pixelColor is valid only inside the image; an area wholly outside it gives a
    // count of 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // The three channel differences are summed. Against kGreen, (10, 190, 10) differs by
            // 30 and counts, while (40, 200, 0) differs by 40 and doesn't, which lets in slightly
            // blended glyph edges.
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

// kSystem holds its colours as 0xBBGGRR while QColor takes red first, so the highlight 0x8A4B1E is
// QColor(0x1E, 0x4B, 0x8A) here. The two must be changed together; the greys read the same either
// way.
void UseKnownColours(CComboEx& combo) {
    QPalette palette = combo.palette();
    palette.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Highlight, QColor(0x1E, 0x4B, 0x8A));
    palette.setColor(QPalette::Text, QColor(0x20, 0x20, 0x20));
    combo.setPalette(palette);
    // The list is a widget with a palette of its own, so it is given the same colours explicitly.
    combo.view()->setPalette(palette);
}

}  // namespace

// coloursOfAnItem checks the colour rule by itself, with no widget; the list and closed box tests
// then check that the rule reaches the pixels on both drawing paths.
class ComboExTest : public QObject {
    Q_OBJECT
private slots:
    void coloursOfAnItem_data();
    void coloursOfAnItem();
    void theOpenListShowsTheMark_data();
    void theOpenListShowsTheMark();
    void theClosedBoxShowsTheMarkOfTheCurrentItem();
    void fillFromArray();
};

void ComboExTest::coloursOfAnItem_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("marked");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<uint>("text");
    QTest::addColumn<uint>("background");
    QTest::newRow("plain") << 1 << -1 << false << 0x202020u << 0xF0F0F0u;
    // Selected text is the inverse of the normal text colour: 0xFFFFFF - 0x202020 = 0xDFDFDF.
    QTest::newRow("plain, selected") << 1 << -1 << true << 0xDFDFDFu << 0x8A4B1Eu;
    QTest::newRow("marked") << 1 << 1 << false << 0x00C800u << 0xF0F0F0u;
    // Green stays green over the highlight.
    QTest::newRow("marked, selected") << 1 << 1 << true << 0x00C800u << 0x8A4B1Eu;
    QTest::newRow("another is marked") << 2 << 1 << false << 0x202020u << 0xF0F0F0u;
    // A mark that matches no item leaves the usual colours; it is not an error.
    QTest::newRow("mark outside the list") << 2 << 7 << true << 0xDFDFDFu << 0x8A4B1Eu;
    // The empty box is no item, even with no mark.
    QTest::newRow("no item, no mark") << -1 << -1 << false << 0x202020u << 0xF0F0F0u;
}

void ComboExTest::coloursOfAnItem() {
    QFETCH(int, index);
    QFETCH(int, marked);
    QFETCH(bool, selected);
    QFETCH(uint, text);
    QFETCH(uint, background);
    // The colours are passed in, so the result doesn't depend on the desktop's palette.
    const CComboEx::ItemColours colours = CComboEx::ColoursOf(index, marked, selected, kSystem);
    QCOMPARE(colours.text, std::uint32_t{text});
    QCOMPARE(colours.background, std::uint32_t{background});
}

void ComboExTest::theOpenListShowsTheMark_data() {
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("current");
    QTest::newRow("none marked") << -1 << 1;
    QTest::newRow("marked, not selected") << 2 << 0;
    QTest::newRow("marked and selected") << 1 << 1;
    QTest::newRow("mark outside the list") << 5 << 1;
}

void ComboExTest::theOpenListShowsTheMark() {
    QFETCH(int, marked);
    QFETCH(int, current);
    QWidget window;
    // Declared after its parent so that it is destroyed first and leaves the parent's child list;
    // in the other order the window would delete an object on the stack.
    CComboEx combo(&window);
    UseKnownColours(combo);
    combo.FillFromArray(3, {"Термопара ТХА", "Термосопротивление Pt100", "Ток 4-20 мА"});
    combo.setGeometry(10, 10, 260, 26);
    combo.SetMarkedIndex(marked);
    combo.setCurrentIndex(current);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    QTRY_VERIFY(list->isVisible());
    // The popup may take a few turns of the event loop to appear and select its row, and a grab
    // made earlier could miss the highlight.
    QTRY_COMPARE(list->currentIndex().row(), current);
    const QImage picture = list->viewport()->grab().toImage();
    for (int row = 0; row < combo.count(); ++row) {
        const QRect item = list->visualRect(list->model()->index(row, 0));
        const int green = PixelsLike(picture, item, kGreen);
        // Comparing the two conditions checks every row both ways: the marked row must show green
        // and the others none. With mark 5 and three rows, no row may be green.
        QVERIFY2((green > 0) == (row == marked), qPrintable(QString("row %1: %2 green pixels").arg(row).arg(green)));
        // Asks for more pixels than one line across the row, so a few similar pixels at glyph
        // edges don't pass for a highlight.
        if (row == current) QVERIFY(PixelsLike(picture, item, QColor(0x1E, 0x4B, 0x8A)) > item.width());
    }
    combo.hidePopup();
}

void ComboExTest::theClosedBoxShowsTheMarkOfTheCurrentItem() {
    QWidget window;
    CComboEx combo(&window);
    UseKnownColours(combo);
    combo.FillFromArray(2, {"Канал 1", "Канал 2"});
    combo.setGeometry(10, 10, 200, 26);
    combo.SetMarkedIndex(1);
    window.resize(240, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo.setCurrentIndex(0);
    // Item 1 is marked but item 0 is current, so the closed box must show no green.
    QCOMPARE(PixelsLike(combo.grab().toImage(), combo.rect(), kGreen), 0);
    combo.setCurrentIndex(1);
    QVERIFY(PixelsLike(combo.grab().toImage(), combo.rect(), kGreen) > 0);
    Screenshot::Save(window, QStringLiteral("combo-marked"));
    // The current item stays the same, so the green can go only because the mark was removed.
    combo.SetMarkedIndex(-1);
    QCOMPARE(PixelsLike(combo.grab().toImage(), combo.rect(), kGreen), 0);
}

void ComboExTest::fillFromArray() {
    CComboEx combo;
    combo.addItem("старый");
    combo.FillFromArray(2, {"a", "b", "c"});
    // The old item is gone, and the count of 2 leaves out the third string of the array.
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(1), QString("b"));
    combo.FillFromArray(5, {"x"});  // a count past the array takes what is there
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.GetMarkedIndex(), -1);
}

QTEST_MAIN(ComboExTest)
#include "ComboExTest.moc"
