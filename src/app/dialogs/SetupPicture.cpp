/*
 * Paints the connection picture: a computer, an RS-485 converter and a device, one under another
 * and joined by cables. SetupPicture fixes the three areas and draws the cables, then hands the
 * same painter to one helper per box. Pen, brush and font carry over from one helper to the next,
 * so each sets what it needs before drawing. The picture is a pixmap, so the GUI application
 * object must exist before the call.
 */
#include "SetupPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace PreStart {

namespace {

void DrawComputer(QPainter& p, const QRectF& area) {
    // The screen takes the upper 62 % of the area; the neck and foot below it have fixed heights
    // of 8 and 10 pixels, so a much lower area would not hold them.
    const QRectF screen(area.left() + 10, area.top(), area.width() - 20, area.height() * 0.62);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(90, 150, 220));
    glass.setColorAt(1, QColor(20, 60, 130));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(screen, 4, 4);
    p.setBrush(glass);
    // Without a pen the glass gets no outline and stays a clean 5 pixels inside the frame.
    p.setPen(Qt::NoPen);
    p.drawRect(screen.adjusted(5, 5, -5, -5));
    // Rows of a table on the screen.
    p.setPen(QPen(QColor(230, 240, 255, 180), 1));
    for (int i = 1; i <= 4; ++i) {
        // Four lines split the glass into five equal bands: with a screen 48.36 high, the inner
        // 38.36 gives a line about every 7.7 pixels.
        const qreal y = screen.top() + 5 + i * (screen.height() - 10) / 5;
        p.drawLine(QPointF(screen.left() + 10, y), QPointF(screen.right() - 10, y));
    }
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(170, 170, 175));
    const qreal neckTop = screen.bottom();
    p.drawRect(QRectF(area.center().x() - 6, neckTop, 12, 8));
    p.drawRoundedRect(QRectF(area.left() + 4, neckTop + 8, area.width() - 8, 10), 3, 3);
}

void DrawConverter(QPainter& p, const QRectF& box) {
    p.setPen(QPen(QColor(40, 40, 40), 2));
    QLinearGradient body(box.topLeft(), box.bottomLeft());
    body.setColorAt(0, QColor(250, 250, 235));
    body.setColorAt(1, QColor(205, 205, 185));
    p.setBrush(body);
    p.drawRoundedRect(box, 3, 3);
    p.setPen(QColor(30, 30, 30));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("RS-485"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 170, 0));
    // A lamp of radius 3, placed from the top right corner so that it stays there if the box
    // changes width.
    p.drawEllipse(QPointF(box.right() - 8, box.top() + 7), 3, 3);
}

void DrawDevice(QPainter& p, const QRectF& area) {
    // The housing with its display, then the probe with the sensors' grille.
    const QRectF housing(area.left() + 14, area.top(), area.width() - 28, area.height() * 0.5);
    QLinearGradient metal(housing.topLeft(), housing.topRight());
    metal.setColorAt(0, QColor(150, 155, 165));
    metal.setColorAt(0.5, QColor(235, 238, 242));
    metal.setColorAt(1, QColor(130, 135, 145));
    p.setPen(QPen(QColor(50, 50, 60), 2));
    p.setBrush(metal);
    p.drawRoundedRect(housing, 5, 5);
    p.setBrush(QColor(20, 40, 20));
    // Inset 8 pixels at the left, top and right; the bottom edge is raised by 45 % of the
    // housing's height, which leaves plain metal below the display.
    const QRectF display = housing.adjusted(8, 8, -8, -housing.height() * 0.45);
    p.drawRect(display);
    p.setPen(QColor(120, 255, 120));
    QFont font = p.font();
    font.setPixelSize(10);
    // The painter still has the converter's bold font, so bold has to be switched off here.
    font.setBold(false);
    p.setFont(font);
    p.drawText(display, Qt::AlignCenter, QStringLiteral("45.5%"));

    // Starts at the housing's lower edge and takes whatever height the area has left, so the probe
    // grows with the picture.
    const QRectF probe(area.center().x() - 9, housing.bottom(), 18, area.bottom() - housing.bottom());
    p.setPen(QPen(QColor(50, 50, 60), 2));
    // The gradient still runs across the housing's width, so the narrow probe in the middle shows
    // only its brightest part.
    p.setBrush(metal);
    p.drawRect(probe);
    p.setPen(QPen(QColor(70, 70, 80), 1));
    // Six slots, from 24 to 4 pixels above the probe's tip in steps of 4; the limit keeps a slot
    // off the bottom outline.
    for (qreal y = probe.bottom() - 24; y < probe.bottom() - 2; y += 4)
        p.drawLine(QPointF(probe.left() + 3, y), QPointF(probe.right() - 3, y));
}

}  // namespace

QPixmap SetupPicture() {
    QPixmap picture(kSetupPictureWidth, kSetupPictureHeight);
    // A new pixmap's contents are undefined, so it is filled before anything is drawn.
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF computer(6, 6, kSetupPictureWidth - 12, 78);
    const QRectF converter(22, 104, kSetupPictureWidth - 44, 30);
    // 156 plus the height less 162 ends 6 pixels above the bottom edge, the same margin as at the
    // sides.
    const QRectF device(6, 156, kSetupPictureWidth - 12, kSetupPictureHeight - 162);

    // The cables first, so the boxes cover their ends.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(QPointF(picture.width() / 2.0, computer.bottom()), QPointF(picture.width() / 2.0, converter.top()));
    QPainterPath line;
    line.moveTo(converter.center().x() - 4, converter.bottom());
    // The control points lie 30 pixels to the left and then to the right of the centre, which
    // bends the cable into an S between the two boxes.
    line.cubicTo(converter.center().x() - 30, converter.bottom() + 14, device.center().x() + 30, device.top() - 12,
                 device.center().x() + 4, device.top());
    p.setPen(QPen(QColor(0, 90, 200), 3));
    // drawPath fills a path with the current brush, even an open one; without a brush only the
    // line is drawn.
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);

    DrawComputer(p, computer);
    DrawConverter(p, converter);
    DrawDevice(p, device);
    return picture;
}

}  // namespace PreStart
