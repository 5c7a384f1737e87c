/*
 * Paints one cell from a label fixed at construction and a value and fill handed in through
 * Show(), which asks for a repaint when they differ from the last ones.
 */
#include "CmyStatic.h"

#include "controls/grid/ColorRef.h"

#include <QPainter>

namespace myClass {

CmyStatic::CmyStatic(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {
    // Qt does not erase the background of such a widget, so paintEvent has to cover the whole
    // rectangle itself; it starts by filling it with the window colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CmyStatic::Show(const std::string& value, IoState::IndicatorFill fill) {
    if (value == m_value && fill == m_fill) return;
    m_value = value;
    m_fill = fill;
    update();
}

void CmyStatic::paintEvent(QPaintEvent*) {
    using IoState::IndicatorFill;
    namespace Colours = IoState::IndicatorColours;
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    switch (m_fill) {
        case IndicatorFill::Orange: painter.fillRect(inside, FromColorRef(Colours::Orange)); break;
        case IndicatorFill::LightGreen: painter.fillRect(inside, FromColorRef(Colours::LightGreen)); break;
        case IndicatorFill::HatchedGreen:
            // A pattern brush paints only its lines, leaving the window colour visible between
            // them.
            painter.fillRect(inside, QBrush(FromColorRef(Colours::Hatch), Qt::DiagCrossPattern));
            break;
        case IndicatorFill::Default: break;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel outline is drawn one pixel past the rectangle's width and height, hence the
    // reduction to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

}  // namespace myClass
