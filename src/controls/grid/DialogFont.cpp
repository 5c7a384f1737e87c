/*
 * Finds a dialog font's pixel size by trying sizes downward from the cell height and measuring
 * each one's line height.
 */
#include "DialogFont.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace myClass {

QFont DialogFont(int cellHeight, const QString& family) {
    QFont font(family);
    font.setFamilies({family, QStringLiteral("Tahoma"), QGuiApplication::font().family()});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    // Zero or negative heights give 1 pixel, which is never measured.
    int pixels = cellHeight > 1 ? cellHeight : 1;
    for (; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= cellHeight) break;
    }
    font.setPixelSize(pixels);
    return font;
}

}  // namespace myClass
