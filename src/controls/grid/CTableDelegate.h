// Draws the cells of a grid: background, focus, grid line, text or button, by the cell's flags.
#pragma once

#include <QStyledItemDelegate>

namespace myClass {

class CTableCtrl;

class CTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CTableDelegate(CTableCtrl& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CTableCtrl& m_grid;
};

}  // namespace myClass
