/*
 * Draws column titles and sort arrows on top of a section frame from the style. Setting an image
 * or the image list only stores it and requests a repaint; paintSection then looks up the arrow
 * and divides the section between arrow and title. The mouse handlers keep the pressed section's
 * index, which paintSection uses to sink the frame and shift the contents.
 */
#include "TreeListHeaderCtrl.h"

#include "TreeListImageList.h"

#include <QMouseEvent>
#include <QPainter>

namespace TreeList {

CTreeListHeaderCtrl::CTreeListHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setSortIndicatorShown(false);
}

const CTreeListImageList* CTreeListHeaderCtrl::SetSortImageList(const CTreeListImageList* images) {
    const CTreeListImageList* previous = m_sortImages;
    m_sortImages = images;
    viewport()->update();
    return previous;
}

// Other columns keep their images, so a caller moving the arrow must set the former column to -1
// itself.
void CTreeListHeaderCtrl::SetSortImage(int column, int image) {
    m_sortImage[column] = image;
    viewport()->update();
}

int CTreeListHeaderCtrl::GetSortImage(int column) const {
    auto it = m_sortImage.find(column);
    return it == m_sortImage.end() ? -1 : it->second;
}

void CTreeListHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    // The frame and background as the style draws them; title and arrow are placed here.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    const bool pressed = logicalIndex == m_pressedSection;
    if (pressed) option.state |= QStyle::State_Sunken;
    painter->save();
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const Qt::Alignment alignment =
        model() ? Qt::Alignment(model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt())
                : Qt::Alignment(Qt::AlignLeft);
    const QFontMetrics metrics(font());
    const int margin = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    QRect area = rect;
    if (pressed) area.translate(1, 2);

    const int image = GetSortImage(logicalIndex);
    const QPixmap* arrow = (m_sortImages && image >= 0) ? m_sortImages->Image(image) : nullptr;
    const int arrowY = area.top() + (area.height() - (arrow ? arrow->height() : 0)) / 2;
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));

    QRect textArea(area.left() + margin, area.top(), area.width() - 2 * margin, area.height());
    if (alignment & Qt::AlignRight) {
        // Right-aligned titles carry the arrow at their left.
        if (arrow) {
            painter->drawPixmap(area.left() + margin, arrowY, *arrow);
            // With the area starting at 0, a margin of 8 and an arrow 9 wide, the arrow covers 8
            // to 16 and the text starts at 8 + 4 + 9 = 21.
            textArea.setLeft(textArea.left() + margin / 2 + arrow->width());
        }
    } else if (arrow) {
        const int arrowX = area.right() - margin - arrow->width();
        // In an area from 0 to 99 with a margin of 8 and an arrow 9 wide, arrowX is 82, so the
        // text ends at 80 instead of 91.
        textArea.setRight(std::min(textArea.right(), arrowX - 2));
        painter->drawPixmap(arrowX, arrowY, *arrow);
    }
    // A narrow section can leave nothing for the title; the arrow has been drawn by then, within
    // the clip.
    if (textArea.width() > 0) {
        const Qt::Alignment h = (alignment & Qt::AlignRight) ? Qt::AlignRight
                                : (alignment & Qt::AlignHCenter) ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
        painter->drawText(textArea, h | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(title, Qt::ElideRight, textArea.width()));
    }
    painter->restore();
}

void CTreeListHeaderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftButtonPressed();
        // Off the sections logicalIndexAt gives -1, which is also the idle value and matches no
        // section.
        m_pressedSection = logicalIndexAt(event->position().toPoint());
    }
    QHeaderView::mousePressEvent(event);
}

void CTreeListHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before the base class runs, so a repaint set off by its click signals shows the
    // section raised.
    m_pressedSection = -1;
    QHeaderView::mouseReleaseEvent(event);
    viewport()->update();
}

}  // namespace TreeList
