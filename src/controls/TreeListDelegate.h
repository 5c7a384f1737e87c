// Paints the cells of the tree-list control from their records: the state image and the row image in
// column 0, the texts cut with "..." when they do not fit, the row colours and the full-row selection.
// The grid lines are drawn by the control, across whole rows.
#pragma once

#include "TLItem.h"

#include <QStyledItemDelegate>

class QFontMetrics;

namespace TreeList {

class CTreeListImageList;

class CTreeListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CTreeListDelegate(QObject* parent = nullptr);

    void SetImageLists(const CTreeListImageList* items, const CTreeListImageList* states);

    // Where column 0 puts its pictures and where its text area begins, for a cell rectangle.
    struct Column0Layout {
        QRect stateIcon;  // empty when the row shows no state image
        QRect image;      // empty when the row shows no image
        int textLeft = 0;
    };
    Column0Layout LayoutColumn0(const QRect& cell, int stateImage, int image) const;

    // The text as a cell of `cellWidth` pixels shows it: while it is wider than the cell minus 8 pixels
    // its last character goes; when any went, one more goes and "..." follows.
    static QString ElideCellText(const QString& text, const QFontMetrics& metrics, int cellWidth);
    // Draws the cut text single-line and vertically centred, within the cell less 4 pixels at the right.
    static void DrawCellText(QPainter& painter, const QString& text, const QRect& cell, Qt::Alignment alignment);

    // A selected row is drawn in the highlight text colour; a disabled row grey, unless it is red.
    static QColor TextColour(const CTLItem& record, bool selected, const QPalette& palette,
                             QPalette::ColorGroup group = QPalette::Active);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The control opens its own editors; the view's editing machinery is never used.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

private:
    const CTreeListImageList* m_items = nullptr;
    const CTreeListImageList* m_states = nullptr;
};

}  // namespace TreeList
