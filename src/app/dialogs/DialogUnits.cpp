/*
 * Measures the given font once, in the constructor, and scales later conversions from dialog units
 * to pixels by the two base sizes kept from it.
 */
#include "DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr const char* kAverageOver = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// value × numerator / denominator, to the nearest.
int Scale(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Division truncates toward zero, so a negative product takes the half off instead: at base 6,
    // X(5) is (30 + 2) / 4 = 8 and X(-5) is -8.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The 52 letters' mean width, to the nearest pixel.
    m_baseX = std::max(1, (metrics.horizontalAdvance(QString::fromLatin1(kAverageOver)) / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const { return Scale(units, m_baseX, 4); }

int DialogUnits::Y(int units) const { return Scale(units, m_baseY, 8); }

QRect DialogUnits::ToPixels(const BaseDevice::Rect& rect) const {
    const int left = X(rect.left);
    const int top = Y(rect.top);
    // The size comes from the converted edges, so rectangles that share an edge in units still
    // share it in pixels.
    return QRect(left, top, X(rect.right) - left, Y(rect.bottom) - top);
}
