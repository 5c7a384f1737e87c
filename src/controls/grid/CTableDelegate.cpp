#include "CTableDelegate.h"

#include "CTableCtrl.h"
#include "ColorRef.h"

#include <QPainter>

namespace myClass {

CTableDelegate::CTableDelegate(CTableCtrl& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void CTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    const QRect cell = option.rect;
    const std::uint16_t flags = m_grid.GetCellFlags(row, column);
    const QString text = CTableCtrl::DisplayText(index.data(Qt::DisplayRole).toString());

    painter->save();
    painter->setClipRect(cell);
    painter->fillRect(cell, FromColorRef(TableColours::Background));
    // The focus follows the row's focused state alone; the selection plays no part.
    if (m_grid.GetFocusedRow() == row && !(flags & CellDisabled))
        painter->fillRect(cell, FromColorRef(TableColours::FocusBackground));

    painter->setFont(m_grid.GetCellFont());
    const bool button = flags & CellButton;
    if (button && !(flags & CellDisabled)) m_grid.DrawButtonCell(*painter, cell, row, column, text);

    painter->setPen(FromColorRef(TableColours::GridLine));
    painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());

    if (!button) {
        const QRect textRect = cell.adjusted(3, 0, 0, 0);
        painter->setPen(FromColorRef(CellTextColour(flags, m_grid.GetRowColor(row))));
        if (column == 0) {
            const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
            painter->drawText(textRect, m_grid.FirstColumnAlignment() | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        } else {
            // A path too long for its cell gives up its beginning, not both ends: its end (the device's own
            // name) tells one port from another. The margin on the right matches the indent on the left.
            const QString shown = text.startsWith(QLatin1Char('/'))
                                      ? painter->fontMetrics().elidedText(text, Qt::ElideLeft, textRect.width() - 6)
                                      : text;
            painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
    }
    painter->restore();
}

}  // namespace myClass
