// Where the numbered indicator cells of the input/output-state dialog go, and how a cell's value text
// colours it.
//
// One side (inputs or outputs) has one indicator per grid row, at most 32. They stand in up to 8 columns
// of at least two rows: column j, row k holds indicator k × columns + j, so the numbers run along the
// rows. A column starts at the model's first rectangle, shifted right by the model's step per column; each
// row lies the model's row step lower. Whatever the row count, the field has at least one column, enough
// rows for every indicator, and no place for an indicator that does not exist.
#pragma once

#include "devices/IoStateView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace IoState {

inline constexpr int kMaxIndicators = 32;
inline constexpr int kMaxColumns = 8;

struct IndicatorPlace {
    int index = 0;           // 0-based; the cell shows index + 1
    BaseDevice::Rect rect;   // dialog units
    bool operator==(const IndicatorPlace&) const = default;
};

struct IndicatorGrid {
    int columns = 0;
    int rows = 0;
    std::vector<IndicatorPlace> places;  // in the order the cells are made: column by column
};

// The field of a side whose grid has `gridRows` rows.
IndicatorGrid LayOutIndicators(int gridRows, const BaseDevice::Rect& first, int stepX, int stepY);

// How many indicators a side with `gridRows` rows has.
int IndicatorCountFor(int gridRows);

// How an indicator is filled: the dialog's own colours, or one of the three brushes.
enum class IndicatorFill { Default, Orange, LightGreen, HatchedGreen };

// An input is lit only by the exact text "1".
IndicatorFill InputIndicatorFill(const std::string& value);
// An output reads its text as a number in thousandths: 0 is off, exactly 1 is on, anything else is a
// part-way value (hatched).
IndicatorFill OutputIndicatorFill(const std::string& value);

// The brushes' colours (0x00BBGGRR).
namespace IndicatorColours {
inline constexpr std::uint32_t Orange = 0x62B0FF;
inline constexpr std::uint32_t LightGreen = 0x71FF71;
inline constexpr std::uint32_t Hatch = 0x008000;
}  // namespace IndicatorColours

}  // namespace IoState
