// Dialog units, the measure the dialogs' layouts and the device models' indicator rectangles are given in:
// a quarter of the dialog font's average character width across, an eighth of its height down.
#pragma once

#include "devices/IoStateView.h"

#include <QFont>
#include <QRect>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    // Left, top, right and bottom each converted on its own, the size following from the edges: controls
    // that share an edge in dialog units share it in pixels.
    QRect ToPixels(const BaseDevice::Rect& rect) const;

private:
    int m_baseX;
    int m_baseY;
};
