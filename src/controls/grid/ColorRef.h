// Colours of the program are 0x00BBGGRR words; widgets draw with QColor.
#pragma once

#include <QColor>

#include <cstdint>

namespace myClass {

inline QColor FromColorRef(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace myClass
