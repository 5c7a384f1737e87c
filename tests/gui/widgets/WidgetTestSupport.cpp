/*
 * Reads drawn pictures pixel by pixel for the widget tests. The two scans, for the darkest pixel
 * and for differences, are clipped to the picture first, so an area may reach past its edges. The
 * ink check works on one colour, such as the one the darkest-pixel scan returns.
 */
#include "WidgetTestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace WidgetTest {

QColor DarkestPixel(const QImage& image, const QRect& area) {
    QColor darkest(255, 255, 255);
    // With no overlap the loops never run and the result stays white.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() + pixel.green() + pixel.blue() < darkest.red() + darkest.green() + darkest.blue())
                darkest = pixel;
        }
    }
    return darkest;
}

bool LooksLikeInk(const QColor& pixel, const QColor& ink, int tolerance) {
    const int inkDepth = std::max({255 - ink.red(), 255 - ink.green(), 255 - ink.blue()});
    const int pixelDepth = std::max({255 - pixel.red(), 255 - pixel.green(), 255 - pixel.blue()});
    // White ink has depth 0, which the division below could not take.
    if (inkDepth == 0) return pixelDepth <= tolerance;
    const double coverage = static_cast<double>(pixelDepth) / inkDepth;
    // For black ink, a grey of 127 covers 128/255, about 0.502, and passes; 128 covers 0.498 and
    // fails.
    if (coverage < 0.5 || coverage > 1.1) return false;
    const auto expected = [coverage](int channel) { return 255 - coverage * (255 - channel); };
    return std::abs(expected(ink.red()) - pixel.red()) <= tolerance &&
           std::abs(expected(ink.green()) - pixel.green()) <= tolerance &&
           std::abs(expected(ink.blue()) - pixel.blue()) <= tolerance;
}

int DifferingPixels(const QImage& a, const QImage& b, const QRect& area, QRect* bounds) {
    int count = 0;
    // Starts null, so uniting with the first pixel gives just that pixel; equal pictures report a
    // null box.
    QRect box;
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++count;
            box = box.united(QRect(x, y, 1, 1));
        }
    }
    if (bounds) *bounds = box;
    return count;
}

}  // namespace WidgetTest
