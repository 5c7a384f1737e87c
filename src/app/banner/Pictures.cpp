/*
 * Paints the pictures with QPainter from proportions and fixed coordinates. DrawEmblem serves
 * both: the icon has it on a transparent square for each size, the banner has it between the
 * status band and the titles. Later shapes cover earlier ones, so the order of the drawing calls
 * matters.
 */
#include "Pictures.h"

#include "controls/grid/DialogFont.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {

namespace {

constexpr int kStringZef10 = 355;   // "ЗЕФ10"
constexpr int kStringZef100 = 356;  // "ЗЕФ100"

const QColor kDeepBlue(20, 70, 140);
const QColor kWater(40, 140, 220);
const QColor kMercury(210, 40, 40);

// The outline starts at the tip, curves down the right side to 68 % of the height, rounds the
// bottom in a half circle and climbs back on the left. The circle is as wide as the box, so its
// centre lies half a width above the bottom. In the emblem's box, 0.56 by 0.86, that is at 67.4 %
// of the height, close to where the curve ends; arcTo bridges the rest with a short line.
QPainterPath Drop(const QRectF& box) {
    QPainterPath drop;
    const qreal cx = box.center().x();
    drop.moveTo(cx, box.top());
    drop.cubicTo(cx + box.width() * 0.15, box.top() + box.height() * 0.3, box.right(), box.top() + box.height() * 0.5,
                 box.right(), box.top() + box.height() * 0.68);
    // Angles run counter-clockwise from three o'clock, so a sweep of -180 goes from the right edge
    // through the bottom to the left one.
    drop.arcTo(QRectF(box.left(), box.bottom() - box.width(), box.width(), box.width()), 0, -180);
    drop.cubicTo(box.left(), box.top() + box.height() * 0.5, cx - box.width() * 0.15, box.top() + box.height() * 0.3,
                 cx, box.top());
    return drop;
}

// The emblem on `square`: a drop of water with a thermometer beside it.
void DrawEmblem(QPainter& painter, const QRectF& square) {
    // All measures are fractions of the width, so one drawing fits each size.
    const qreal s = square.width();
    painter.save();
    painter.translate(square.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF dropBox(s * 0.08, s * 0.06, s * 0.56, s * 0.86);
    QLinearGradient water(dropBox.topLeft(), dropBox.bottomRight());
    water.setColorAt(0, kWater.lighter(140));
    water.setColorAt(1, kDeepBlue);
    // The outline never gets thinner than one pixel: 0.5 becomes 1 at size 16, while the banner's
    // 140 gives 4.375.
    painter.setPen(QPen(kDeepBlue, qMax(1.0, s / 32)));
    painter.setBrush(water);
    painter.drawPath(Drop(dropBox));

    const QRectF tube(s * 0.70, s * 0.10, s * 0.16, s * 0.62);
    const QRectF bulb(s * 0.64, s * 0.64, s * 0.28, s * 0.28);
    painter.setPen(QPen(QColor(60, 60, 60), qMax(1.0, s / 40)));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(tube, tube.width() / 2, tube.width() / 2);
    painter.setBrush(kMercury);
    painter.drawEllipse(bulb);
    painter.setPen(Qt::NoPen);
    // The column starts at 35 % of the tube and ends 5 % below it, inside the bulb, so no gap
    // shows between them.
    painter.drawRect(QRectF(tube.left() + tube.width() * 0.3, tube.top() + tube.height() * 0.35, tube.width() * 0.4,
                            tube.height() * 0.7));
    painter.restore();
}

QPixmap EmblemPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawEmblem(painter, QRectF(0, 0, size, size));
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(EmblemPixmap(size));
    return icon;
}

QPixmap BannerPicture() {
    // A new pixmap has undefined content; the two fills below cover it whole, 30 rows and then
    // 311.
    QPixmap picture(kBannerWidth, kBannerHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The status band stays plain white so its grey text reads well.
    painter.fillRect(0, 0, kBannerWidth, kBannerStatusBand, Qt::white);
    QLinearGradient sky(0, kBannerStatusBand, 0, kBannerHeight);
    sky.setColorAt(0, QColor(235, 244, 252));
    sky.setColorAt(1, QColor(150, 196, 236));
    painter.fillRect(0, kBannerStatusBand, kBannerWidth, kBannerHeight - kBannerStatusBand, sky);
    painter.setPen(QColor(200, 214, 230));
    painter.drawLine(0, kBannerStatusBand, kBannerWidth, kBannerStatusBand);

    DrawEmblem(painter, QRectF(96, 52, 140, 140));

    const auto text = [](int id) { return QString::fromStdString(Resources::String(id)); };
    QFont title = myClass::DialogFont(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(kDeepBlue);
    painter.drawText(QRect(0, 204, kBannerWidth, 44), Qt::AlignCenter, text(kStringZef10) + " / " + text(kStringZef100));
    painter.setFont(myClass::DialogFont(24));
    painter.setPen(QColor(40, 60, 90));
    painter.drawText(QRect(0, 250, kBannerWidth, 32), Qt::AlignCenter, text(kStringConfigurator));

    painter.setPen(QPen(kDeepBlue, 2));
    painter.drawLine(60, 296, kBannerWidth - 60, 296);
    return picture;
}

}  // namespace Pictures
