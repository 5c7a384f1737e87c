// Helpers the widget tests share: reading the ink of drawn text and comparing pictures.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace WidgetTest {

// The darkest pixel inside `area`, as drawn text leaves it on a light background.
QColor DarkestPixel(const QImage& image, const QRect& area);

// Whether `pixel` is `ink` laid over white with some coverage between half and full, each channel within
// `tolerance`: how anti-aliased text of one colour looks.
bool LooksLikeInk(const QColor& pixel, const QColor& ink, int tolerance = 40);

// How many pixels inside `area` differ between two pictures of the same size, and their bounding box.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& area, QRect* bounds = nullptr);

}  // namespace WidgetTest
