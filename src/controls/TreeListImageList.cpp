/*
 * Draws small pixmaps with QPainter and keeps them in a vector whose positions are the picture
 * numbers. The constructor fills the vector once for the chosen kind by calling the drawing
 * helpers; Image afterwards only hands out pointers into it. The helpers share no state, and those
 * for 16 x 16 pictures pass their painting as a lambda to Draw. QPixmap needs a running GUI
 * application, so no list may be built before that exists.
 */
#include "TreeListImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace TreeList {

namespace {

constexpr int kSide = 16;

QPixmap Blank(QSize size) {
    QPixmap p(size);
    // A new QPixmap has undefined contents, so without the fill stray pixels would show around the
    // drawing.
    p.fill(Qt::transparent);
    return p;
}

// Paints one 16 x 16 picture with antialiasing into a fresh transparent pixmap.
template <typename Paint>
QPixmap Draw(Paint paint) {
    QPixmap p = Blank(QSize(kSide, kSide));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    paint(g);
    return p;
}

QPixmap Folder(QColor tint) {
    return Draw([&](QPainter& g) {
        g.setPen(tint.darker(160));
        g.setBrush(tint.lighter(115));
        // A one-pixel pen centred on 1.5 covers 1.0 to 2.0, exactly one pixel, so half coordinates
        // keep straight edges sharp under antialiasing.
        g.drawRect(QRectF(1.5, 3.5, 6, 3));
        g.setBrush(tint);
        g.drawRect(QRectF(1.5, 5.5, 13, 8));
    });
}

QPixmap Device() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(60, 60, 60));
        g.setBrush(QColor(200, 200, 205));
        g.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
        g.setBrush(QColor(60, 170, 90));
        g.drawRect(QRectF(3.5, 4.5, 9, 4));
        g.setBrush(QColor(220, 60, 50));
        g.drawEllipse(QRectF(4, 10, 2.5, 2.5));
        g.drawEllipse(QRectF(9.5, 10, 2.5, 2.5));
    });
}

QPixmap Network(QColor tint) {
    return Draw([&](QPainter& g) {
        g.setPen(QPen(QColor(70, 70, 70), 1.2));
        g.drawLine(QPointF(2, 12), QPointF(14, 12));
        g.drawLine(QPointF(4, 7), QPointF(4, 12));
        g.drawLine(QPointF(12, 7), QPointF(12, 12));
        g.setPen(tint.darker(170));
        g.setBrush(tint);
        g.drawRect(QRectF(1.5, 2.5, 5, 4));
        g.drawRect(QRectF(9.5, 2.5, 5, 4));
    });
}

QPixmap Gear() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(70, 70, 70));
        g.setBrush(QColor(150, 150, 160));
        QPainterPath path;
        const double pi = std::acos(-1.0);
        for (int i = 0; i < 16; ++i) {
            // Radii 7 and 5 alternate every 22.5 degrees, giving eight teeth: point 0 lies at (15,
            // 8), point 1 near (12.6, 9.9).
            double r = (i % 2 == 0) ? 7.0 : 5.0;
            double a = i * pi / 8;
            QPointF pt(8 + r * std::cos(a), 8 + r * std::sin(a));
            if (i == 0) path.moveTo(pt);
            else path.lineTo(pt);
        }
        path.closeSubpath();
        g.drawPath(path);
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(8, 8), 2, 2);
    });
}

QPixmap Sheet() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(80, 80, 80));
        g.setBrush(Qt::white);
        g.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5), QPointF(13.5, 14.5),
                                 QPointF(3.5, 14.5)}));
        g.setPen(QColor(70, 110, 190));
        for (int y = 6; y <= 12; y += 2) g.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
    });
}

QPixmap Clock() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(40, 90, 40));
        g.setBrush(QColor(220, 245, 220));
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        g.setPen(QPen(QColor(30, 30, 30), 1.4));
        g.drawLine(QPointF(8, 8), QPointF(8, 4));
        g.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    });
}

QPixmap List() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(70, 70, 70));
        g.setBrush(QColor(255, 250, 225));
        g.drawRect(QRectF(1.5, 1.5, 13, 13));
        g.setBrush(QColor(70, 110, 190));
        g.setPen(Qt::NoPen);
        for (int y = 4; y <= 10; y += 3) {
            g.drawRect(QRectF(3.5, y, 2, 2));
            // fillRect takes its own colour, so the blue brush stays set for the next round's
            // square.
            g.fillRect(QRectF(7, y + 0.5, 5.5, 1), QColor(60, 60, 60));
        }
    });
}

QPixmap Value() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(60, 80, 140));
        g.setBrush(QColor(230, 238, 255));
        g.drawRect(QRectF(0.5, 3.5, 15, 9));
        QFont f;
        // Sized in pixels rather than points, so the digits fit the box at any screen resolution.
        f.setPixelSize(8);
        f.setBold(true);
        g.setFont(f);
        g.setPen(QColor(30, 50, 120));
        g.drawText(QRectF(0, 3, 16, 10), Qt::AlignCenter, QStringLiteral("12"));
    });
}

QPixmap Lock() {
    return Draw([](QPainter& g) {
        g.setPen(QPen(QColor(110, 110, 110), 1.6));
        g.setBrush(Qt::NoBrush);
        // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. It
        // ends at height 5.5, where the two lines carry on down to 8; the body, drawn last, starts
        // at 7.5 and covers their ends.
        g.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        g.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 8));
        g.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 8));
        g.setPen(QColor(120, 90, 20));
        g.setBrush(QColor(230, 190, 80));
        g.drawRect(QRectF(2.5, 7.5, 11, 7));
    });
}

QPixmap Bullet() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(80, 80, 80));
        g.setBrush(QColor(140, 180, 230));
        g.drawRect(QRectF(5.5, 5.5, 5, 5));
    });
}

QPixmap ColumnTitles() {
    return Draw([](QPainter& g) {
        g.setPen(QColor(80, 80, 80));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(1.5, 2.5, 13, 11));
        // The band is filled before the column lines so that these run across it.
        g.fillRect(QRectF(2, 3, 12, 3), QColor(180, 190, 210));
        g.drawLine(QPointF(6.5, 3), QPointF(6.5, 13));
        g.drawLine(QPointF(10.5, 3), QPointF(10.5, 13));
    });
}

QPixmap CheckBox(int state) {
    return Draw([&](QPainter& g) {
        // Whole coordinates would smear each one-pixel line over two pixels under antialiasing;
        // only the slanted tick of state 3 turns it on again.
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QColor(90, 90, 90));
        g.setBrush(Qt::white);
        g.drawRect(QRect(2, 2, 11, 11));
        // State 1 matches neither branch and leaves the box empty.
        if (state == 2) {
            g.fillRect(QRect(5, 7, 6, 2), QColor(120, 120, 120));
        } else if (state == 3) {
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(QPen(QColor(20, 110, 20), 2));
            g.drawPolyline(QPolygonF({QPointF(4.5, 7.5), QPointF(7, 10.5), QPointF(11.5, 4.5)}));
        }
    });
}

QPixmap Arrow(bool up) {
    // Draw always makes 16 x 16 pictures, so the 9 x 8 arrow sets up its own painter.
    QPixmap p = Blank(QSize(9, 8));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(90, 90, 90));
    if (up) g.drawPolygon(QPolygonF({QPointF(4.5, 1), QPointF(8.5, 7), QPointF(0.5, 7)}));
    else g.drawPolygon(QPolygonF({QPointF(0.5, 1), QPointF(8.5, 1), QPointF(4.5, 7)}));
    return p;
}

QPixmap ItemImage(int index) {
    switch (index) {
    case 1: return Device();
    case 4: return Network(QColor(90, 160, 230));
    case 19: return Network(QColor(240, 170, 60));
    case 20: return Gear();
    case 25: return Sheet();
    case 26: return Clock();
    case 27: return List();
    case 28: return Value();
    case 30: return Lock();
    case 38: return Bullet();
    case 49: return ColumnTitles();
    default: {
        static const QColor tints[] = {QColor(240, 200, 80), QColor(130, 180, 240), QColor(140, 210, 140),
                                       QColor(230, 150, 140), QColor(190, 160, 230), QColor(120, 200, 200)};
        // Folders whose indexes differ by a multiple of 6 share a tint: 0, 6 and 12 all take the
        // first. The index must not be negative, which the constructor's loop ensures.
        return Folder(tints[index % 6]);
    }
    }
}

}  // namespace

CTreeListImageList::CTreeListImageList(Kind kind) {
    switch (kind) {
    case Kind::Items:
        m_size = QSize(kSide, kSide);
        for (int i = 0; i < kItemImageCount; ++i) m_images.push_back(ItemImage(i));
        break;
    case Kind::States:
        m_size = QSize(kSide, kSide);
        // The empty pixmap holds place 0, so that state numbers 1 to 3 are also the vector
        // positions; Image turns it into null.
        m_images.push_back(QPixmap());
        for (int state = 1; state <= 3; ++state) m_images.push_back(CheckBox(state));
        break;
    case Kind::SortArrows:
        m_size = QSize(9, 8);
        m_images.push_back(Arrow(true));
        m_images.push_back(Arrow(false));
        break;
    }
}

const QPixmap* CTreeListImageList::Image(int index) const {
    if (index < 0 || index >= Count() || m_images[index].isNull()) return nullptr;
    // The pointer refers into the vector and so must not outlive the list.
    return &m_images[index];
}

}  // namespace TreeList
