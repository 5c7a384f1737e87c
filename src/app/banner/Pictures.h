// The program's pictures, drawn here rather than shipped: the program icon and the start-up banner.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace Pictures {

inline constexpr int kBannerWidth = 333;
inline constexpr int kBannerHeight = 341;
// The banner keeps this band at its top free for the status line.
inline constexpr int kBannerStatusBand = 30;

// A humidity drop over a thermometer, at 16, 32 and 48 pixels.
QIcon ProgramIcon();
QPixmap BannerPicture();

}  // namespace Pictures
