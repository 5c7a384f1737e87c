/*
 * Shows a sweeping block by painting the style's bar filled up to the block's front and laying a
 * saved picture of the empty bar over the part behind its tail. Prepare makes that picture and
 * sets the block width, so it has to come before the first frames of Start. Each timer step moves
 * the front and asks for a repaint, which reaches Draw through paintEvent.
 */
#include "CFlyProgressCtrl.h"

#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QTimerEvent>

#include <algorithm>

namespace myClass {

CFlyProgressCtrl::CFlyProgressCtrl(QWidget* parent) : CFlyProgress(parent) {}

CFlyProgressCtrl::~CFlyProgressCtrl() { Stop(); }

QPixmap CFlyProgressCtrl::RenderBar() {
    const qreal ratio = devicePixelRatioF();
    QPixmap bar(size() * ratio);
    bar.setDevicePixelRatio(ratio);
    bar.fill(palette().color(backgroundRole()));
    QPainter painter(&bar);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    return bar;
}

void CFlyProgressCtrl::Prepare(int blockWidth, const int* period, bool start) {
    setValue(0);
    m_position = 0;
    // Rendered after setValue(0), so that the picture shows the bar empty.
    m_memDC = RenderBar();
    m_blockWidth = static_cast<std::uint8_t>(blockWidth);
    if (start && period) Start(*period);
}

void CFlyProgressCtrl::Start(int periodMs) {
    m_running = true;
    // A period of zero or less becomes 1 ms.
    m_timer.start(std::max(1, periodMs), this);
}

void CFlyProgressCtrl::Stop() {
    setValue(0);
    m_timer.stop();
    m_running = false;
}

void CFlyProgressCtrl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) OnTimer();
    CFlyProgress::timerEvent(event);
}

void CFlyProgressCtrl::OnTimer() {
    // With a block width of 20 the front goes 0, 2 and so on to 120, where the tail has reached
    // 100, and then back to 0.
    m_position = m_position < m_blockWidth + 100 ? m_position + 2 : 0;
    // The bar's own value stays in its range; the block's tail runs on past it.
    setValue(std::clamp(m_position, minimum(), maximum()));
    // Past the maximum the clamped value no longer changes and setValue asks for no repaint,
    // though the tail is still moving.
    update();
}

void CFlyProgressCtrl::Draw(QPainter& painter) {
    QPixmap bar = RenderBar();
    if (m_running && !m_memDC.isNull()) {
        // The part behind the block's tail shows the empty bar again.
        const int tail = (m_position - m_blockWidth) * width() / 100;
        // With the front at 70, a block width of 20 and a bar 200 pixels wide, the tail is at (70
        // - 20) * 200 / 100 = 100 pixels. It is negative while the block is still entering, and
        // nothing is covered then.
        if (tail > 0) {
            QPainter over(&bar);
            const qreal ratio = m_memDC.devicePixelRatio();
            // The target is in the widget's logical pixels, the source in the pixmap's own device
            // pixels, hence the ratio.
            over.drawPixmap(QRectF(0, 0, tail, height()), m_memDC, QRectF(0, 0, tail * ratio, height() * ratio));
        }
    }
    painter.drawPixmap(0, 0, bar);
}

void CFlyProgressCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

}  // namespace myClass
