// The flag word of a grid cell and the colours the grid draws with (0x00BBGGRR, as the rest of the program).
#pragma once

#include <cstdint>

namespace myClass {

// A row with at least one disabled cell is a disabled row: it never keeps the focus.
inline constexpr std::uint16_t CellDisabled = 0x01;
// On any cell of a row: no cell of that row opens an editor.
inline constexpr std::uint16_t CellNoEdit = 0x02;
inline constexpr std::uint16_t CellReadOnly = 0x04;
inline constexpr std::uint16_t CellRed = 0x08;
// The grid deletes the cell's object when it is destroyed.
inline constexpr std::uint16_t CellOwnsObject = 0x10;
// Drawn as a flat push button labelled with the cell text; a click calls OnButtonCell.
inline constexpr std::uint16_t CellButton = 0x20;
inline constexpr std::uint16_t CellGreen = 0x40;
// The edit box opens without the range hint.
inline constexpr std::uint16_t CellNoHint = 0x80;

namespace TableColours {
inline constexpr std::uint32_t Disabled = 0xAAAAAA;
inline constexpr std::uint32_t ButtonText = 0x960000;
inline constexpr std::uint32_t Red = 0x0000FF;
inline constexpr std::uint32_t Green = 0x00B400;
inline constexpr std::uint32_t Background = 0xFFFFFF;
inline constexpr std::uint32_t FocusBackground = 0xD2D2D2;
inline constexpr std::uint32_t GridLine = 0xE3F4F3;
inline constexpr std::uint32_t FocusFrame = 0x646464;
}  // namespace TableColours

// The text colour of a cell: disabled grey, else the button's own blue, else red, else green, else the row's.
constexpr std::uint32_t CellTextColour(std::uint16_t flags, std::uint32_t rowColour) {
    if (flags & CellDisabled) return TableColours::Disabled;
    if (flags & CellButton) return TableColours::ButtonText;
    if (flags & CellRed) return TableColours::Red;
    if (flags & CellGreen) return TableColours::Green;
    return rowColour;
}

}  // namespace myClass
