// The picture of the connection-setup dialog: the computer, the line converter and the device on the
// RS-485 line, drawn here rather than shipped.
#pragma once

#include <QPixmap>

namespace PreStart {

inline constexpr int kSetupPictureWidth = 112;
inline constexpr int kSetupPictureHeight = 236;

QPixmap SetupPicture();

}  // namespace PreStart
