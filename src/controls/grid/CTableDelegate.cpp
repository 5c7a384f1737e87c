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
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        } else {
            painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
    }
    painter->restore();
}

}  // namespace myClass
