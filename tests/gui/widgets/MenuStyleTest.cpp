// The owner-drawn menu look: item metrics, which menus take the look, the selection tint and how an item
// is drawn in each state.
#include "Screenshot.h"
#include "WidgetTestSupport.h"
#include "controls/menus/CDrawMenu.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QtTest>

namespace {

// initStyleOption is protected in QMenu. The using declaration makes it public, so a test can
// obtain the option exactly as the menu itself fills it.
class ProbeMenu : public QMenu {
public:
    using QMenu::initStyleOption;
};

// Describes an item without needing a menu. A tab in the text separates the label from the
// accelerator. The rectangle starts at 0, 0, so pixel positions in the drawn image are positions
// within the item.
QStyleOptionMenuItem ItemOption(const QString& text, bool enabled, bool selected, bool checked, int width = 220) {
    QStyleOptionMenuItem option;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.checked = checked;
    option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                   (selected ? QStyle::State_Selected : QStyle::State_None);
    option.text = text;
    option.palette = QApplication::palette();
    option.rect = QRect(0, 0, width, CDrawMenu::kItemHeight);
    return option;
}

QImage Draw(const CDrawMenu& style, const QStyleOptionMenuItem& option) {
    QImage image(option.rect.size(), QImage::Format_RGB32);
    // The item background is a light grey, so an area the style leaves unpainted stays white and
    // can be told apart.
    image.fill(Qt::white);
    QPainter painter(&image);
    // No widget is passed, so the style has to draw from the option alone.
    style.drawControl(QStyle::CE_MenuItem, &option, &painter, nullptr);
    return image;
}

}  // namespace

class MenuStyleTest : public QObject {
    Q_OBJECT
private slots:
    void itemMetrics_data();
    void itemMetrics();
    void menuLaysOutItsItems();
    void makeOwnerDrawSkipsTheTopLevel();
    void selectionTint_data();
    void selectionTint();
    void itemLook_data();
    void itemLook();
    void separatorLook();
    void labelStandsClearOfTheIcon();
    void screenshot();
};

void MenuStyleTest::itemMetrics_data() {
    // The enumeration travels as an int, which needs no meta-type registration; the test casts it
    // back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<QSize>("size");
    const int context = static_cast<int>(CDrawMenu::Kind::ContextMenu);
    const int main = static_cast<int>(CDrawMenu::Kind::MainMenu);
    // The indent before the label and the margin after it.
    QTest::newRow("context item") << context << false << false << QSize(123, 20);
    QTest::newRow("context plain item") << context << true << false << QSize(110, 20);
    QTest::newRow("main menu item") << main << false << false << QSize(134, 20);
    QTest::newRow("main menu plain item") << main << true << false << QSize(115, 20);
    QTest::newRow("separator") << context << false << true << QSize(100, 8);
}

void MenuStyleTest::itemMetrics() {
    QFETCH(int, kind);
    QFETCH(bool, plain);
    QFETCH(bool, separator);
    QFETCH(QSize, size);
    CDrawMenu style(static_cast<CDrawMenu::Kind>(kind));
    ProbeMenu menu;
    QAction* action = separator ? menu.addSeparator() : menu.addAction("Настройка порта");
    // The plain mark is set on the action, not on the menu, so plain and ordinary items can stand
    // in one menu.
    CDrawMenu::SetPlain(action, plain);
    style.MakeOwnerDraw(&menu);
    QStyleOptionMenuItem option;
    menu.initStyleOption(&option, action);
    option.rect = menu.actionGeometry(action);
    QCOMPARE(style.sizeFromContents(QStyle::CT_MenuItem, &option, QSize(100, 15), &menu), size);
}

void MenuStyleTest::menuLaysOutItsItems() {
    CDrawMenu style;
    QMenu menu;
    QAction* read = menu.addAction("Прочитать все параметры\tAlt+R");
    QAction* line = menu.addSeparator();
    QAction* plain = menu.addAction("Записать все параметры");
    style.MakeOwnerDraw(&menu);
    QCOMPARE(menu.font(), style.MenuFont());
    QCOMPARE(menu.actionGeometry(read).height(), CDrawMenu::kItemHeight);
    QCOMPARE(menu.actionGeometry(line).height(), CDrawMenu::kSeparatorHeight);
    QCOMPARE(menu.actionGeometry(plain).height(), CDrawMenu::kItemHeight);
    // The label and the accelerator fit side by side beside the check-mark column.
    const QFontMetrics metrics(style.MenuFont());
    // The two parts are measured separately because the tab between them is not drawn as text; 18
    // is the width of the column to their left.
    const int needed = metrics.horizontalAdvance("Прочитать все параметры") + metrics.horizontalAdvance("Alt+R") + 18;
    QVERIFY(menu.actionGeometry(read).width() > needed);
}

void MenuStyleTest::makeOwnerDrawSkipsTheTopLevel() {
    // The style is declared before the menus so that it is destroyed after them. Setting a style
    // on a widget does not pass ownership.
    CDrawMenu style;
    QMenu top;
    QMenu* service = top.addMenu("С&ервис");
    QMenu* converter = service->addMenu("Преобразователь");
    top.addAction("Настройка порта");
    // The result counts the menus that took the look: the submenu and the one nested in it, but
    // not the top menu, which the second argument leaves out.
    QCOMPARE(style.MakeOwnerDraw(&top, true), 2);
    QVERIFY(top.style() != &style);
    QCOMPARE(service->style(), &style);
    QCOMPARE(converter->style(), &style);

    // The menu bar keeps its look; a menu added later takes the look on the next run.
    QMenuBar bar;
    QMenu* file = bar.addMenu("&Файл");
    style.MakeOwnerDraw(&bar);
    QVERIFY(bar.style() != &style);
    QCOMPARE(file->style(), &style);
    QMenu* recent = file->addMenu("Последние файлы");
    // The look is applied to the menus that exist at the time of the call, so a submenu added
    // afterwards keeps its old style until the next run.
    QVERIFY(recent->style() != &style);
    style.MakeOwnerDraw(&bar);
    QCOMPARE(recent->style(), &style);
}

void MenuStyleTest::selectionTint_data() {
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("tint");
    QTest::newRow("blue highlight") << QColor(0, 120, 215) << QColor(174, 204, 227);
    // -0.14 x 206 = -28.84 truncates toward zero to -28, not down to -29.
    QTest::newRow("truncation toward zero") << QColor(48, 140, 198) << QColor(190, 213, 227);
    // The two extremes land close together, 220 for black and 229 for white, so both give a light
    // background behind the label.
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(220, 220, 220);
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(229, 229, 229);
}

void MenuStyleTest::selectionTint() {
    QFETCH(QColor, highlight);
    QFETCH(QColor, tint);
    QCOMPARE(CDrawMenu::SelectionTint(highlight), tint);
}

void MenuStyleTest::itemLook_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("checked");
    QTest::newRow("ordinary") << true << false << false;
    QTest::newRow("greyed") << false << false << false;
    QTest::newRow("selected") << true << true << false;
    QTest::newRow("checked") << true << false << true;
}

// Draws one item and samples four places: the background, the left edge, the label with its
// accelerator, and the check-mark column. Expected colours come from the application palette, the
// same one ItemOption puts into the option.
void MenuStyleTest::itemLook() {
    QFETCH(bool, enabled);
    QFETCH(bool, selected);
    QFETCH(bool, checked);
    const CDrawMenu style;
    const QStyleOptionMenuItem option = ItemOption("Прочитать\tAlt+R", enabled, selected, checked);
    const QImage image = Draw(style, option);
    const QPalette palette = QApplication::palette();
    const QColor highlight = palette.color(QPalette::Normal, QPalette::Highlight);
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor background = selected ? CDrawMenu::SelectionTint(highlight) : QColor(240, 240, 240);

    QCOMPARE(image.pixelColor(2, 17), background);
    // The left edge of a selected item carries the full highlight colour, while the inside has
    // only the tint. Without a selection both are the same grey.
    QCOMPARE(image.pixelColor(0, 10), selected ? highlight : QColor(240, 240, 240));
    const QColor label = WidgetTest::DarkestPixel(image, QRect(18, 2, 80, 16));
    QVERIFY2(WidgetTest::LooksLikeInk(label, enabled ? palette.color(QPalette::Normal, QPalette::WindowText) : grey, 50),
             qPrintable(label.name()));
    // In an item 220 wide this covers x from 160 to 214, where the right-hand accelerator stands.
    // It is green when enabled and takes the disabled text colour otherwise.
    const QColor keys = WidgetTest::DarkestPixel(image, QRect(option.rect.width() - 60, 2, 55, 16));
    QVERIFY2(WidgetTest::LooksLikeInk(keys, enabled ? QColor(0, 150, 0) : grey, 50), qPrintable(keys.name()));
    const QColor mark = WidgetTest::DarkestPixel(image, QRect(3, 1, 15, 16));
    // Compared in both directions: black must appear in the column when the item is checked and
    // must be missing when it is not.
    QCOMPARE(WidgetTest::LooksLikeInk(mark, QColor(0, 0, 0)), checked);
}

void MenuStyleTest::separatorLook() {
    const CDrawMenu style;
    QStyleOptionMenuItem option = ItemOption(QString(), true, false, false, 100);
    option.menuItemType = QStyleOptionMenuItem::Separator;
    option.rect = QRect(0, 0, 100, CDrawMenu::kSeparatorHeight);
    const QImage image = Draw(style, option);
    // The line is two pixels thick, white above dark grey. At x = 5 the same row still shows the
    // background, so the line does not reach the left edge.
    QCOMPARE(image.pixelColor(50, 3), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(50, 4), QColor(100, 100, 100));
    QCOMPARE(image.pixelColor(5, 3), QColor(240, 240, 240));
    QCOMPARE(image.pixelColor(50, 1), QColor(240, 240, 240));
}

// A main-menu item's icon fills its 16 x 16 cell; the label's first letter keeps off it.
void MenuStyleTest::labelStandsClearOfTheIcon() {
    const CDrawMenu style(CDrawMenu::Kind::MainMenu);
    QStyleOptionMenuItem option = ItemOption("Новый\tCtrl+N", true, false, false);
    // ItemOption makes items checkable; this one must not be, so that the cell on the left belongs
    // to the icon.
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    QPixmap icon(16, 16);
    icon.fill(QColor(255, 0, 0));
    option.icon = QIcon(icon);
    const QImage image = Draw(style, option);
    // -1 means not found. If no label pixel turned up, the difference checked at the end would be
    // negative and the test would fail.
    int iconRight = -1, labelLeft = -1;
    // Columns are scanned from left to right, so iconRight ends on the last red column and
    // labelLeft keeps the first dark one.
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Red has to be tested first: qGray of pure red is 255 * 11 / 32 = 87, below the limit
            // of 120, so the icon would otherwise count as the label.
            if (c == QColor(255, 0, 0)) iconRight = x;
            else if (labelLeft < 0 && qGray(c.rgb()) < 120) labelLeft = x;
        }
    // The icon starts at x = 3 and is 16 wide, so its last column is 18. The label may then begin
    // at 22 at the earliest.
    QCOMPARE(iconRight, 3 + 16 - 1);
    QVERIFY2(labelLeft - iconRight > 3, qPrintable(QString("icon ends at %1, label begins at %2").arg(iconRight).arg(labelLeft)));
}

void MenuStyleTest::screenshot() {
    SCREENSHOT_FUNCTION();
    CDrawMenu style(CDrawMenu::Kind::MainMenu);
    QMenu menu;
    menu.addAction("Прочитать все параметры\tAlt+R");
    QAction* write = menu.addAction("Записать все параметры\tAlt+W");
    menu.addAction("Записать только измененные\tAlt+U")->setEnabled(false);
    menu.addSeparator();
    QAction* autoRead = menu.addAction("Режим автоматического чтения");
    autoRead->setCheckable(true);
    autoRead->setChecked(true);
    QMenu* service = menu.addMenu("С&ервис");
    service->addAction("Востановить настройки по умолчанию");
    CDrawMenu::SetPlain(menu.addAction("Настройка порта"), true);
    // Called after all items and the submenu are in place, since a menu added later would not take
    // the look.
    style.MakeOwnerDraw(&menu);
    menu.popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Set only after the menu is on screen, so that the selected item is part of the picture.
    menu.setActiveAction(write);
    // The picture shows the look: the item under the pointer in the selection tint, the check mark.
    QTRY_COMPARE(menu.activeAction(), write);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(menu.style(), static_cast<QStyle*>(&style));
    Screenshot::Save(menu, "menu");
    menu.hide();
}

QTEST_MAIN(MenuStyleTest)
#include "MenuStyleTest.moc"
