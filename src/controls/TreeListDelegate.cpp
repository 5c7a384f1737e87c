/*
 * Paints and measures the cells of the tree from the record and picture numbers of the row's model
 * node. For column 0 the cell is first divided into places for the pictures and the rest for text;
 * other columns are text only. Colour, font and shortening are then settled per cell, and the text
 * is drawn last, over any highlight. The picture lists are borrowed pointers shared by layout and
 * painting, so they must outlive their use here.
 */
#include "TreeListDelegate.h"

#include "TreeListImageList.h"
#include "TreeListModel.h"

#include <QFontMetrics>
#include <QPainter>

namespace TreeList {

namespace {

constexpr int kPictureWidth = 16;
constexpr int kMinRowHeight = 18;

// Counts code points, not UTF-16 units, so a cut never splits a surrogate pair; count must not
// exceed the list's size.
QString Prefix(const QList<uint>& codePoints, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), count);
}

}  // namespace

CTreeListDelegate::CTreeListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Either list may be null; LayoutColumn0 then reserves no place for that picture.
void CTreeListDelegate::SetImageLists(const CTreeListImageList* items, const CTreeListImageList* states) {
    m_items = items;
    m_states = states;
}

CTreeListDelegate::Column0Layout CTreeListDelegate::LayoutColumn0(const QRect& cell, int stateImage,
                                                                  int image) const {
    Column0Layout layout;
    int x = cell.left();
    // Centres a picture vertically and moves x past it plus a one-pixel gap. With the cell's left
    // at 20 and both pictures present, they start at 20 and 37, and the text at 54.
    auto place = [&](int height) {
        QRect r(x, cell.top() + (cell.height() - height) / 2, kPictureWidth, height);
        x += kPictureWidth + 1;
        return r;
    };
    if (stateImage > 0 && m_states && m_states->Image(stateImage))
        layout.stateIcon = place(m_states->ImageSize().height());
    if (m_items && m_items->Image(image)) layout.image = place(m_items->ImageSize().height());
    layout.textLeft = x;
    return layout;
}

QString CTreeListDelegate::ElideCellText(const QString& text, const QFontMetrics& metrics, int cellWidth) {
    const int limit = cellWidth - 8;
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= limit) return text;
    // Prefix widths grow with their length, so the longest prefix that fits is found by halving.
    const QList<uint> codePoints = text.toUcs4();
    // The prefix of length fits is within the limit and that of length tooWide is not; the loop
    // ends when they are neighbours.
    qsizetype fits = 0, tooWide = codePoints.size();
    while (tooWide - fits > 1) {
        qsizetype mid = (fits + tooWide) / 2;
        if (metrics.horizontalAdvance(Prefix(codePoints, mid)) <= limit) fits = mid;
        else tooWide = mid;
    }
    // Gives up one more character for the dots: if 7 fit, 6 are kept. With 0 or 1 fitting, only
    // the dots remain.
    return Prefix(codePoints, fits > 0 ? fits - 1 : 0) + QStringLiteral("...");
}

void CTreeListDelegate::DrawCellText(QPainter& painter, const QString& text, const QRect& cell,
                                     Qt::Alignment alignment) {
    const QString shown = ElideCellText(text, painter.fontMetrics(), cell.width());
    const QRect area(cell.left(), cell.top(), cell.width() - 4, cell.height());
    if (shown.isEmpty() || area.width() <= 0) return;
    painter.drawText(area, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

QColor CTreeListDelegate::TextColour(const CTLItem& record, bool selected, const QPalette& palette,
                                     QPalette::ColorGroup group) {
    if (selected) return palette.color(group, QPalette::HighlightedText);
    // Red outranks the disabled grey, so a disabled red row stays red unless selected.
    if (record.m_disabled && record.m_colour != Colours::Red) return palette.color(QPalette::Disabled, QPalette::Text);
    return ToQColor(record.m_colour);
}

void CTreeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const CTreeListModel*>(index.model());
    const CTreeListModel::Node* node = model ? model->NodeOf(index) : nullptr;
    if (!node) return;
    const CTLItem& record = node->record;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QRect cell = option.rect;

    painter->save();
    QRect textCell = cell;
    if (index.column() == 0) {
        // Laid out with the normal image even when selected, so selection doesn't shift the text.
        const Column0Layout layout = LayoutColumn0(cell, node->stateImage, node->image);
        if (!layout.stateIcon.isEmpty()) painter->drawPixmap(layout.stateIcon.topLeft(), *m_states->Image(node->stateImage));
        if (!layout.image.isEmpty()) {
            const QPixmap* picture = m_items->Image(selected ? node->selectedImage : node->image);
            // A missing selected picture falls back to the normal one, which the non-empty layout
            // rectangle proves to exist.
            if (!picture) picture = m_items->Image(node->image);
            painter->drawPixmap(layout.image.topLeft(), *picture);
        }
        textCell.setLeft(layout.textLeft);
    }
    if (selected && textCell.width() > 0) painter->fillRect(textCell, option.palette.brush(group, QPalette::Highlight));

    QFont font = option.font;
    font.setBold(record.m_bold);
    // Must precede DrawCellText, which shortens by the painter's current font metrics.
    painter->setFont(font);
    painter->setPen(TextColour(record, selected, option.palette, group));
    if (index.column() == 0) textCell.setLeft(textCell.left() + 2);
    DrawCellText(*painter, QString::fromStdString(record.GetText(index.column())), textCell,
                 model->QtAlignment(index.column()));
    painter->restore();
}

QSize CTreeListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Measured in bold whatever the row's state, so switching bold needs no other size.
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int width = metrics.horizontalAdvance(index.data().toString()) + 8;
    return QSize(width, std::max(kMinRowHeight, metrics.height() + 4));
}

}  // namespace TreeList
