/*
 * Paints small motifs on a 16 x 16 grid and turns them into pixmaps of the size asked for. Two
 * constant tables map positions to motifs, one for the menu icons and one for the toolbar buttons.
 * Picture prepares a transparent, scaled painter and hands it to Draw, which composes shared
 * shapes such as pages, device boxes, trees and arrows. Menu icons use the result as it is, while
 * toolbar pictures also pass through InLook to get their hot and disabled looks.
 */
#include "FramePictures.h"

#include "MainMenuTable.h"

#include <QPainter>
#include <QPainterPath>

namespace FramePictures {

namespace {

// What each picture shows; drawn on a 16 x 16 grid and scaled for the toolbar.
enum class Motif { None, NewPage, Folder, Disk, Read, Write, WriteChanged, ReadBranch, WriteBranch,
                   WriteChangedBranch, NextProblem, PrevProblem, About, Port, Export, Help, Defaults, Exit };

// By icon number - 1.
constexpr Motif kMenuMotifs[MainMenuTable::kMenuIconCount] = {
    Motif::NewPage,  Motif::Folder,      Motif::Disk,        Motif::Read,          Motif::Write,
    Motif::WriteChanged, Motif::None,    Motif::ReadBranch,  Motif::WriteBranch,   Motif::WriteChangedBranch,
    Motif::NextProblem, Motif::PrevProblem, Motif::About,    Motif::None,          Motif::Port,
    Motif::Export,   Motif::None,        Motif::Help,        Motif::Defaults,      Motif::Exit,
    Motif::None,     Motif::None,
};

// In toolbar order (MainMenuTable::ToolbarButtons without the separators).
constexpr Motif kToolbarMotifs[] = {
    Motif::NewPage,    Motif::Folder,      Motif::Disk,      Motif::Read,        Motif::Write,
    Motif::WriteChanged, Motif::ReadBranch, Motif::WriteBranch, Motif::WriteChangedBranch, Motif::Defaults,
    Motif::PrevProblem, Motif::NextProblem, Motif::About,
};

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 180, 60);
const QColor kDiskBlue(50, 80, 160);
const QColor kDevice(70, 110, 150);
// Green marks the read motifs and red the write ones, which otherwise share the same shapes.
const QColor kArrowRead(20, 140, 40);
const QColor kArrowWrite(200, 60, 30);
const QColor kChanged(0, 200, 0);
const QColor kProblem(220, 30, 30);
const QColor kInfo(30, 90, 200);

// The outline cuts off the top right corner over 3 units, and two extra lines draw the fold. For
// the NewPage rectangle, whose right edge is 12.5 and top 1.5, the cut runs from (9.5, 1.5) to
// (12.5, 4.5).
void Page(QPainter& p, const QRectF& r) {
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 3, r.top());
    page.lineTo(r.right(), r.top() + 3);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(r.right() - 3, r.top()), QPointF(r.right() - 3, r.top() + 3));
    p.drawLine(QPointF(r.right() - 3, r.top() + 3), QPointF(r.right(), r.top() + 3));
}

// The device: a small box with a display.
void DeviceBox(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kDevice);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(QColor(170, 230, 170));
    // The display is inset by 1.5 on the left, right and top and takes 40% of the height: 6 x 3.2
    // in a 9 x 8 box.
    p.drawRect(QRectF(r.left() + 1.5, r.top() + 1.5, r.width() - 3, r.height() * 0.4));
}

// A thick arrow from `from` to `to`.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The line runs from the tip back to the tail, because setLength and setAngle keep the first
    // point and move the second; both wings therefore start at the tip. For an arrow pointing
    // straight down the shaft's angle is 90 degrees, and the wings lie at 130 and 50.
    const QLineF shaft(to, from);
    QLineF wing1 = shaft;
    wing1.setLength(3.5);
    wing1.setAngle(shaft.angle() + 40);
    QLineF wing2 = shaft;
    wing2.setLength(3.5);
    wing2.setAngle(shaft.angle() - 40);
    p.drawLine(wing1);
    p.drawLine(wing2);
}

// A small tree: a root with two leaves.
void Tree(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    // The connecting lines come first so that the filled boxes cover their ends. The branches at
    // 7.5 and 12.5 meet the middle of the leaves, which start at 6 and 11 and are 3 high.
    p.drawLine(QPointF(2.5, 3), QPointF(2.5, 12.5));
    p.drawLine(QPointF(2.5, 7.5), QPointF(5, 7.5));
    p.drawLine(QPointF(2.5, 12.5), QPointF(5, 12.5));
    p.setBrush(kFolder);
    p.drawRect(QRectF(0.5, 0.5, 4, 3));
    p.drawRect(QRectF(5, 6, 3.5, 3));
    p.drawRect(QRectF(5, 11, 3.5, 3));
}

// The point is the centre, so the mark reaches 2.5 units each way: at (3.5, 3) it covers 1 to 6
// across and 0.5 to 5.5 down.
void ChangedMark(QPainter& p, QPointF at) {
    p.setPen(QPen(kChanged.darker(150), 1));
    p.setBrush(kChanged);
    p.drawEllipse(at, 2.5, 2.5);
}

// Expects a painter already scaled to the 16-unit grid. Pen, brush and font are not restored, so
// each motif sets what it needs before it draws, directly or through a helper. Later shapes cover
// earlier ones, which makes the order within a case matter.
void Draw(QPainter& p, Motif motif) {
    switch (motif) {
        case Motif::None: break;
        case Motif::NewPage:
            Page(p, QRectF(3.5, 1.5, 9, 13));
            break;
        case Motif::Folder: {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kFolder.darker(115));
            p.drawRect(QRectF(1.5, 3.5, 5, 2));
            p.drawRect(QRectF(1.5, 5, 12, 8.5));
            // The slanted front starts at 7.5, below the top of the darker back at 5, so the tab
            // and a strip of the back stay visible.
            p.setBrush(kFolder);
            QPainterPath front;
            front.moveTo(1.5, 13.5);
            front.lineTo(4, 7.5);
            front.lineTo(15, 7.5);
            front.lineTo(13.5, 13.5);
            front.closeSubpath();
            p.drawPath(front);
            break;
        }
        case Motif::Disk:
            p.setPen(QPen(kInk, 1));
            p.setBrush(kDiskBlue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(4, 9.5, 8, 5));
            break;
        case Motif::Read:
            DeviceBox(p, QRectF(0.5, 0.5, 9, 8));
            Arrow(p, QPointF(7, 8), QPointF(13, 14), kArrowRead);
            break;
        case Motif::Write:
            DeviceBox(p, QRectF(6.5, 7.5, 9, 8));
            // The arrow is drawn after the box because its tip, at (8.5, 8.5), lies inside it and
            // would otherwise be hidden.
            Arrow(p, QPointF(2, 2), QPointF(8.5, 8.5), kArrowWrite);
            break;
        case Motif::WriteChanged:
            DeviceBox(p, QRectF(6.5, 7.5, 9, 8));
            // The tail starts at y 5 instead of 2 to make room for the mark above it.
            Arrow(p, QPointF(2, 5), QPointF(8.5, 8.5), kArrowWrite);
            ChangedMark(p, QPointF(3.5, 3));
            break;
        case Motif::ReadBranch:
            Tree(p);
            Arrow(p, QPointF(14, 2), QPointF(14, 13), kArrowRead);
            break;
        case Motif::WriteBranch:
            Tree(p);
            Arrow(p, QPointF(14, 13), QPointF(14, 2), kArrowWrite);
            break;
        case Motif::WriteChangedBranch:
            Tree(p);
            // The tip stops at y 6 because the mark reaches down to 5.
            Arrow(p, QPointF(14, 14), QPointF(14, 6), kArrowWrite);
            ChangedMark(p, QPointF(13, 2.5));
            break;
        case Motif::NextProblem:
        case Motif::PrevProblem: {
            const bool down = motif == Motif::NextProblem;
            p.setPen(QPen(kInk, 1));
            p.setBrush(kPaper);
            for (int row = 0; row < 3; ++row) p.drawRect(QRectF(1.5, 1.5 + row * 5, 7, 3));
            p.setBrush(kProblem);
            // One of the three rows, at 1.5, 6.5 and 11.5, is painted over in red: the last for
            // the next problem, the first for the previous one. The arrow points the same way.
            p.drawRect(QRectF(1.5, down ? 11.5 : 1.5, 7, 3));
            Arrow(p, QPointF(12.5, down ? 2 : 14), QPointF(12.5, down ? 13.5 : 2.5), kInfo);
            break;
        }
        case Motif::About:
        case Motif::Help: {
            p.setPen(QPen(kInfo.darker(130), 1));
            p.setBrush(motif == Motif::About ? kInfo : QColor(240, 200, 40));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            QFont font = p.font();
            // The painter is scaled, so this pixel size counts grid units and the letter grows
            // with the picture.
            font.setPixelSize(11);
            font.setBold(true);
            p.setFont(font);
            p.setPen(motif == Motif::About ? kPaper : kInk);
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, motif == Motif::About ? QStringLiteral("i")
                                                                                      : QStringLiteral("?"));
            break;
        }
        case Motif::Port:
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(150, 150, 160));
            p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 2, 2);
            p.setBrush(kInk);
            // Four pins at x 4, 6.7, 9.4 and 12.1, with three below at 5.3, 8 and 10.7, roughly
            // midway between them.
            for (int pin = 0; pin < 4; ++pin) p.drawEllipse(QPointF(4 + pin * 2.7, 7), 0.7, 0.7);
            for (int pin = 0; pin < 3; ++pin) p.drawEllipse(QPointF(5.3 + pin * 2.7, 9.3), 0.7, 0.7);
            break;
        case Motif::Export: {
            Page(p, QRectF(1.5, 1.5, 10, 13));
            QFont font = p.font();
            font.setPixelSize(6);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kInfo);
            p.drawText(QRectF(1.5, 4, 10, 8), Qt::AlignCenter, QStringLiteral("<>"));
            Arrow(p, QPointF(9, 12), QPointF(15, 12), kArrowRead);
            break;
        }
        case Motif::Defaults: {
            p.setPen(QPen(kArrowRead, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
            // starts at 60 degrees and sweeps 300, leaving a gap at the upper right where the
            // arrowhead goes.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 300 * 16);
            p.setPen(QPen(kArrowRead, 1));
            p.setBrush(kArrowRead);
            QPainterPath head;
            head.moveTo(10.5, 0.5);
            head.lineTo(14.5, 4.5);
            head.lineTo(9, 6);
            head.closeSubpath();
            p.drawPath(head);
            break;
        }
        case Motif::Exit:
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(150, 100, 60));
            p.drawRect(QRectF(3.5, 1.5, 8, 13));
            p.setBrush(QColor(240, 220, 120));
            p.drawEllipse(QPointF(9.5, 8.5), 0.9, 0.9);
            Arrow(p, QPointF(7, 8), QPointF(15, 8), kArrowWrite);
            break;
    }
}

QPixmap Picture(Motif motif, int width, int height) {
    QPixmap pixmap(width, height);
    // A new pixmap has undefined content, so it is cleared even for None, whose empty picture
    // keeps the later list positions right.
    pixmap.fill(Qt::transparent);
    if (motif == Motif::None) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = qMin(width, height) / 16.0;
    // The offset comes before the scaling so that it counts in pixels. A 23 x 22 toolbar picture
    // gets the scale 22 / 16 = 1.375 and is moved right by 0.5 and down by 0.
    painter.translate((width - 16 * scale) / 2, (height - 16 * scale) / 2);
    painter.scale(scale, scale);
    Draw(painter, motif);
    return pixmap;
}

enum class Look { Hot, Disabled };

// The image must have 32 bits per pixel with colours not premultiplied by alpha, since its lines
// are read as QRgb and the channels are changed directly. The copy detaches at the first scanLine,
// so the caller's image can serve for the next look.
QPixmap InLook(const QImage& picture, Look look) {
    QImage image = picture;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QColor c = QColor::fromRgba(line[x]);
            if (c.alpha() == 0) continue;
            if (look == Look::Hot) {
                c = c.lighter(118);
            } else {
                const int grey = qGray(c.rgb());
                // Squeezes the greys into a pale band, black becoming 160 and white 223, while
                // alpha keeps the smooth edges.
                c = QColor(160 + grey / 4, 160 + grey / 4, 160 + grey / 4, c.alpha());
            }
            line[x] = c.rgba();
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace

QList<QPixmap> MenuIcons() {
    QList<QPixmap> icons;
    for (Motif motif : kMenuMotifs) icons.append(Picture(motif, kMenuIconSize, kMenuIconSize));
    return icons;
}

ToolbarLooks ToolbarImages() {
    // Each picture is drawn once; the other looks are made from it.
    ToolbarLooks looks;
    // The three lists grow together, so one index means the same button in each.
    for (Motif motif : kToolbarMotifs) {
        const QPixmap normal = Picture(motif, kToolbarImageWidth, kToolbarImageHeight);
        const QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        looks.normal.append(normal);
        looks.hot.append(InLook(image, Look::Hot));
        looks.disabled.append(InLook(image, Look::Disabled));
    }
    return looks;
}

}  // namespace FramePictures
