/*
 * Replaces the base style's menu drawing for the menus that MakeOwnerDraw has walked. Qt then
 * calls back in two phases: pixelMetric and sizeFromContents while a menu is laid out,
 * drawPrimitive and drawControl while it is painted, with DrawItem painting one item from back to
 * front. Both phases take their indents from TextIndent and their font from m_font, so a change to
 * one side must be matched on the other or labels no longer fit. Whatever is not part of a menu
 * goes on to QProxyStyle.
 */
#include "CDrawMenu.h"

#include "controls/grid/DialogFont.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// The mark is a dynamic property of the QAction itself, so it goes with the action and needs no
// table here. An action that never had it set yields an invalid QVariant, which reads as false.
const char* const kPlainProperty = "zefPlainMenuItem";
// The panel, the empty area and the items that are not plain all fill with this one colour, so no
// seams show between them.
const QColor kBackground(240, 240, 240);
const QColor kAccelerator(0, 150, 0);
const QColor kSeparatorShadow(100, 100, 100);
constexpr int kCheckMarkSize = 16;
constexpr int kIconSize = 16;

// A style option does not name its action, so it is looked up by the centre of the item's
// rectangle. The result is null for a widget that is not a QMenu or a point with no action;
// IsPlain takes null as not plain.
const QAction* ActionOf(const QStyleOptionMenuItem& item, const QWidget* widget) {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    return menu ? menu->actionAt(item.rect.center()) : nullptr;
}

// A greyed icon is blended half with the highlight colour.
QPixmap GreyedIcon(const QPixmap& icon, const QColor& highlight) {
    QPixmap blended = icon;
    QPainter painter(&blended);
    // SourceAtop keeps the icon's own alpha, so the tint colours only the drawn pixels and the
    // transparent surroundings stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QColor half = highlight;
    half.setAlpha(128);
    painter.fillRect(blended.rect(), half);
    return blended;
}

}  // namespace

// QProxyStyle's constructor takes a base style, not a parent, so the parent is set in the body; a
// parent given here deletes this object.
CDrawMenu::CDrawMenu(Kind kind, QObject* parent) : m_kind(kind), m_font(myClass::DialogFont(kFontHeight, "Ms Shell Dlg")) {
    setParent(parent);
}

int CDrawMenu::TextIndent(bool plain) const {
    if (plain) return kPlainTextIndent;
    return m_kind == Kind::MainMenu ? kMainMenuTextIndent : kTextIndent;
}

int CDrawMenu::ExtraWidth(bool plain) const {
    const int indent = TextIndent(plain);
    // The label is drawn from its indent to a margin short of the right edge, so both are reserved; the
    // main menu's items keep the main frame's measure, which is wider still.
    return indent + (m_kind == Kind::MainMenu ? 10 : kTextRightMargin);
}

int CDrawMenu::MakeOwnerDraw(QMenu* menu, bool skipTopLevel) {
    if (!menu) return 0;
    // The style comparison makes a second run harmless. QWidget::setStyle takes no ownership. The
    // font is set as well because QMenu measures the texts with its own font, while DrawItem
    // paints with m_font.
    if (!skipTopLevel && menu->style() != this) {
        menu->setStyle(this);
        menu->setFont(m_font);
    }
    // The walk goes on even when this menu already has the style, so submenus added since the last
    // run are reached too.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions)
        if (QMenu* below = action->menu()) MakeOwnerDraw(below, false);
    return static_cast<int>(actions.size());
}

int CDrawMenu::MakeOwnerDraw(QMenuBar* bar) {
    if (!bar) return 0;
    const QList<QAction*> actions = bar->actions();
    for (QAction* action : actions)
        if (QMenu* dropDown = action->menu()) MakeOwnerDraw(dropDown, false);
    // Entries without a drop-down menu are counted as well.
    return static_cast<int>(actions.size());
}

void CDrawMenu::SetPlain(QAction* action, bool plain) {
    if (action) action->setProperty(kPlainProperty, plain);
}

bool CDrawMenu::IsPlain(const QAction* action) { return action && action->property(kPlainProperty).toBool(); }

// Adding one offset to all three channels keeps their differences, and so the hue. For a highlight
// of (0, 120, 215) the quarters are 0, 30 and 53, k is 202 and the offset 202 - 28 = 174, giving
// (174, 204, 227). As the offset never exceeds k, the largest channel stays within 255.
QColor CDrawMenu::SelectionTint(const QColor& highlight) {
    const int r = highlight.red() / 4;
    const int g = highlight.green() / 4;
    const int b = highlight.blue() / 4;
    const int k = 255 - std::max({r, g, b});
    const int offset = k + static_cast<int>(-0.14 * k);
    return QColor(r + offset, g + offset, b + offset);
}

QPixmap CDrawMenu::CheckMark() {
    QPixmap mark(kCheckMarkSize, kCheckMarkSize);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0, 0, 0));
    pen.setWidthF(2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF tick[] = {{3.5, 8.5}, {6.5, 11.5}, {12.5, 4.5}};
    painter.drawPolyline(tick, 3);
    return mark;
}

int CDrawMenu::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        // One pixel is the thickness of the frame that drawPrimitive draws for PE_FrameMenu. With
        // no horizontal margin, the items and their selection reach right up to it.
        case PM_MenuPanelWidth: return 1;
        case PM_MenuHMargin: return 0;
        case PM_MenuVMargin: return 1;
        case PM_MenuDesktopFrameWidth: return 0;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize CDrawMenu::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item) return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    // A separator has no label, so only its height is set and no indent is added.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) return QSize(contentsSize.width(), kSeparatorHeight);
    // An ordinary context-menu label 60 pixels wide becomes 60 + 18 + 5 = 83, before the gap for
    // an accelerator.
    int width = contentsSize.width() + ExtraWidth(IsPlain(ActionOf(*item, widget)));
    // The menu adds the accelerator's width itself; a gap keeps it off the label.
    if (item->text.contains(QLatin1Char('\t'))) width += 3 * QFontMetrics(m_font).horizontalAdvance(QLatin1Char(' '));
    // The height Qt proposes is dropped; the offsets in DrawItem are laid out for rows of this
    // fixed height.
    return QSize(width, kItemHeight);
}

void CDrawMenu::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == PE_PanelMenu) {
        painter->fillRect(option->rect, kBackground);
        return;
    }
    if (element == PE_FrameMenu) {
        painter->save();
        painter->setPen(kSeparatorShadow);
        painter->setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so without the adjustment the right and bottom edges would fall outside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CDrawMenu::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    if (element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, kBackground);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item) {
        // DrawItem changes the pen and the font and does not put them back; save and restore keep
        // that from the items painted next.
        painter->save();
        DrawItem(*item, *painter, widget);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// The order of the steps matters, since each paints over the one before: background, selection,
// mark or icon, then the texts and the arrow.
void CDrawMenu::DrawItem(const QStyleOptionMenuItem& item, QPainter& painter, const QWidget* widget) const {
    const QAction* action = ActionOf(item, widget);
    const bool plain = IsPlain(action);
    const bool greyed = !(item.state & State_Enabled);
    const QPalette& palette = item.palette;
    const QColor background = plain ? palette.color(QPalette::Normal, QPalette::Button) : kBackground;
    const QColor highlight = palette.color(QPalette::Normal, QPalette::Highlight);
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor text = greyed ? grey : palette.color(QPalette::Normal, QPalette::WindowText);
    const QColor accelerator = greyed ? grey : kAccelerator;
    const QRect rect = item.rect;

    painter.fillRect(rect, background);

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        // In a row 8 pixels high this leaves a strip of 2, so the white upper line and the dark
        // lower one lie directly together and look like a groove.
        const QRect line = rect.adjusted(10, 3, -10, -3);
        painter.setPen(Qt::white);
        painter.drawLine(line.topLeft(), line.topRight());
        painter.drawLine(line.topLeft(), line.bottomLeft());
        painter.setPen(kSeparatorShadow);
        painter.drawLine(line.bottomLeft(), line.bottomRight());
        painter.drawLine(line.topRight(), line.bottomRight());
        return;
    }

    if (item.state & State_Selected) {
        painter.fillRect(rect, SelectionTint(highlight));
        painter.setPen(highlight);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }

    if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked)
        painter.drawPixmap(rect.left() + 3, rect.top() + 1, CheckMark());

    if (m_kind == Kind::MainMenu && !item.icon.isNull()) {
        const QPixmap icon = item.icon.pixmap(kIconSize, kIconSize);
        // In a 20-pixel row, a 16-pixel icon starting at 2 leaves 2 pixels free above and below.
        painter.drawPixmap(rect.left() + 3, rect.top() + 2, greyed ? GreyedIcon(icon, highlight) : icon);
    }

    // Both corners belong to the rectangle: in a 20-pixel row it runs from 2 to 17, which is 16
    // pixels high.
    const QRect textRect(QPoint(rect.left() + TextIndent(plain), rect.top() + 2),
                         QPoint(rect.right() - kTextRightMargin, rect.bottom() - 2));
    painter.setFont(m_font);
    // Qt joins label and shortcut with a tab: "Save\tCtrl+S" splits into "Save" and "Ctrl+S".
    // Without a tab the whole text is the label.
    const qsizetype tab = item.text.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? item.text : item.text.left(tab);
    const QString keys = tab < 0 ? QString() : item.text.mid(tab + 1);
    painter.setPen(text);
    painter.drawText(textRect, Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignVCenter |
                                   (plain ? Qt::AlignHCenter : Qt::AlignLeft),
                     label);
    // Drawn without TextShowMnemonic, so an ampersand among the keys appears as it is and is not
    // turned into an underline.
    if (!keys.isEmpty()) {
        painter.setPen(accelerator);
        painter.drawText(textRect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignRight, keys);
    }

    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow = item;
        const int size = textRect.height();
        arrow.rect = QRect(rect.right() - size, rect.top() + (rect.height() - size) / 2, size, size);
        // Both roles are set so that the arrow matches the label, whichever of the two the base
        // style reads.
        arrow.palette.setColor(QPalette::ButtonText, text);
        arrow.palette.setColor(QPalette::WindowText, text);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, &painter, widget);
    }
}
