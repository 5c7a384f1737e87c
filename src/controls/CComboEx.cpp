/*
 * Draws the rows of a drop-down list and its closed box through one routine, DrawItem, so that
 * both look alike. ColoursOf picks text and background from the palette's colours, the selected
 * state and the mark; the delegate asks it for a list row, paintEvent for the current item, with
 * the focus standing for selection. Both read m_markedIndex, so a change of the mark has to
 * repaint the box and the list.
 */
#include "CComboEx.h"

#include "controls/grid/ColorRef.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

// Red goes into the lowest byte and blue into the third, so QColor(0, 200, 0) gives 0x00C800. The
// alpha value is dropped.
std::uint32_t ColorRefOf(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

// The item's rectangle filled, its focus frame, and its text one pixel in.
void DrawItem(QPainter& painter, const QRect& rect, const QString& text, const CComboEx::ItemColours& colours,
              bool focus, bool hasText) {
    painter.fillRect(rect, myClass::FromColorRef(colours.background));
    if (focus) {
        QPen dotted(myClass::FromColorRef(colours.text), 1, Qt::DotLine);
        painter.setPen(dotted);
        // A one-pixel pen reaches one pixel past the rectangle's width and height, so the frame is
        // made that much smaller to stay inside the item.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (!hasText) return;
    painter.setPen(myClass::FromColorRef(colours.text));
    painter.drawText(rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace

class CComboEx::ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(CComboEx& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const ItemColours colours = ColoursOf(index.row(), m_combo.m_markedIndex, selected, m_combo.Colours());
        painter->save();
        DrawItem(*painter, option.rect, index.data().toString(), colours, option.state & QStyle::State_HasFocus, true);
        painter->restore();
    }

private:
    CComboEx& m_combo;
};

CComboEx::ItemColours CComboEx::ColoursOf(int index, int marked, bool selected, const SystemColours& system) {
    // The mask keeps the inverted colour within 24 bits: black 0x000000 becomes white 0xFFFFFF,
    // not 0xFFFFFFFF.
    ItemColours colours = selected ? ItemColours{~system.windowText & 0xFFFFFF, system.highlight}
                                   : ItemColours{system.windowText, system.window};
    // Without the test for -1 an empty box would equal kNoMark, also -1, and count as marked.
    if (index != -1 && index == marked) colours.text = kMarkedColour;
    return colours;
}

CComboEx::CComboEx(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    view()->setItemDelegate(new ItemDelegate(*this));
}

void CComboEx::SetMarkedIndex(int index) {
    m_markedIndex = index;
    update();
    // The list has a viewport of its own, which update() on the box does not redraw.
    view()->viewport()->update();
}

void CComboEx::FillFromArray(int count, const std::vector<std::string>& texts) {
    clear();
    // A count beyond the texts is cut to their number, and a negative one adds nothing.
    const int available = std::min(count, static_cast<int>(texts.size()));
    for (int i = 0; i < available; ++i) addItem(QString::fromStdString(texts[static_cast<std::size_t>(i)]));
}

CComboEx::SystemColours CComboEx::Colours() const {
    const QPalette& p = palette();
    return {ColorRefOf(p.color(QPalette::Base)), ColorRefOf(p.color(QPalette::Highlight)),
            ColorRefOf(p.color(QPalette::Text))};
}

// The frame and the arrow are the style's; the field shows the current item as the list does, selected
// while the box has the focus.
void CComboEx::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int index = currentIndex();
    const bool focused = hasFocus();
    DrawItem(painter, field, currentText(), ColoursOf(index, m_markedIndex, focused, Colours()), focused, index != -1);
}
