/*
 * Paints a centred picture with a status line over its top band. The picture is either set
 * directly or produced by a callback that the first paint runs and then drops; setting one kind
 * discards the other.
 */
#include "CBitmapStatic.h"

#include "controls/grid/DialogFont.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kBandHeight = 30;
constexpr int kBandInset = 10;
const QColor kStatusColour(150, 150, 150);

}  // namespace

CBitmapStatic::CBitmapStatic(QWidget* parent) : QWidget(parent), m_font(myClass::DialogFont(12)) {}

void CBitmapStatic::SetBitmap(const QPixmap& bitmap) {
    // A pending source would otherwise replace this bitmap at the next paint.
    m_source = nullptr;
    m_bitmap = bitmap;
    updateGeometry();
    update();
}

void CBitmapStatic::SetBitmapSource(std::function<QPixmap()> source) {
    m_bitmap = QPixmap();
    m_source = std::move(source);
    update();
}

void CBitmapStatic::SetText(const std::string& text) { m_text = text; }

// At a width of 480 the band runs from x = 10 and is 460 wide.
QRect CBitmapStatic::TextRect() const { return QRect(0, 0, width(), kBandHeight).adjusted(kBandInset, 0, -kBandInset, 0); }

QString CBitmapStatic::ShownText() const {
    return QFontMetrics(m_font).elidedText(QString::fromStdString(m_text), Qt::ElideRight, TextRect().width());
}

// A source that has not run yet has no size, so the hint is 100 by 100; an owner using one should
// set the size itself.
QSize CBitmapStatic::sizeHint() const { return m_bitmap.isNull() ? QSize(100, 100) : m_bitmap.deviceIndependentSize().toSize(); }

void CBitmapStatic::paintEvent(QPaintEvent*) {
    if (m_source) {
        m_bitmap = m_source();
        m_source = nullptr;
    }
    QPainter painter(this);
    if (!m_bitmap.isNull()) {
        const QSize size = m_bitmap.deviceIndependentSize().toSize();
        // A picture larger than the control gets negative offsets and is cut evenly on both sides.
        painter.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, m_bitmap);
    }
    painter.setFont(m_font);
    painter.setPen(kStatusColour);
    painter.setClipRect(TextRect());
    painter.drawText(TextRect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}
