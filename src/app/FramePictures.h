// The main window's pictures, drawn rather than shipped: the icons of the drop-down menu items and the
// toolbar's buttons in their normal, hot and disabled looks.
#pragma once

#include <QList>
#include <QPixmap>

namespace FramePictures {

inline constexpr int kMenuIconSize = 16;
inline constexpr int kToolbarImageWidth = 23;
inline constexpr int kToolbarImageHeight = 22;

// Picture n - 1 is the icon of icon number n (MainMenuTable::MenuIconIndex); numbers without a picture
// of their own get an empty one.
QList<QPixmap> MenuIcons();
// One image per toolbar button, in button order, in each of its looks.
struct ToolbarLooks {
    QList<QPixmap> normal, hot, disabled;
};
ToolbarLooks ToolbarImages();

}  // namespace FramePictures
