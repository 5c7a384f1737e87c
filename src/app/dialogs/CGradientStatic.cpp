/*
 * Paints the whole caption itself on every paint event, in the order gradient, text, frame, so
 * that the frame lies over the other two.
 */
#include "CGradientStatic.h"

#include <QLinearGradient>
#include <QPainter>

CGradientStatic::CGradientStatic(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    setFont(CaptionFont());
}

QFont CGradientStatic::CaptionFont() {
    QFont font(QStringLiteral("Palatino Linotype"));
    font.setFamilies({QStringLiteral("Palatino Linotype"), QStringLiteral("P052"), QStringLiteral("URW Palladio L"),
                      QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif, QFont::PreferQuality);
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    return font;
}

void CGradientStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(kTopGrey, kTopGrey, kTopGrey));
    shade.setColorAt(1, QColor(kBottomGrey, kBottomGrey, kBottomGrey));
    painter.fillRect(rect(), shade);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    painter.setPen(QColor(kFrameGrey, kFrameGrey, kFrameGrey));
    // A one-pixel outline reaches one pixel beyond the rectangle's size. In a widget 100 pixels
    // wide the rectangle is therefore 99 wide, which puts the right edge on the last visible
    // column.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
