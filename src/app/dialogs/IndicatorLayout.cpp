/*
 * Works out which indicator stands where and how its value text fills it. The layout first limits
 * the cell count, derives columns and rows from it, then walks column by column, moving the
 * model's first rectangle by the given steps.
 */
#include "IndicatorLayout.h"

#include "model/Text.h"

#include <algorithm>
#include <cmath>

namespace IoState {

int IndicatorCountFor(int gridRows) { return std::clamp(gridRows, 0, kMaxIndicators); }

IndicatorGrid LayOutIndicators(int gridRows, const BaseDevice::Rect& first, int stepX, int stepY) {
    IndicatorGrid grid;
    const int count = IndicatorCountFor(gridRows);
    if (count == 0) return grid;
    // Fewer than two cells still make a column; a last row left part-filled still gets its cells.
    grid.columns = std::clamp(count / 2, 1, kMaxColumns);
    // Rounded up: 5 cells give 2 columns and (5 + 1) / 2 = 3 rows; 20 cells give 8 columns and 3
    // rows.
    grid.rows = (count + grid.columns - 1) / grid.columns;
    BaseDevice::Rect columnStart = first;
    for (int j = 0; j < grid.columns; ++j) {
        BaseDevice::Rect rect = columnStart;
        for (int k = 0; k < grid.rows; ++k) {
            const int index = k * grid.columns + j;
            // The last row may be short: with 5 cells in 2 columns, column 1 row 2 would be index
            // 5 and is left out.
            if (index < count) grid.places.push_back({index, rect});
            rect.top += stepY;
            rect.bottom += stepY;
        }
        columnStart.left += stepX;
        columnStart.right += stepX;
    }
    return grid;
}

IndicatorFill InputIndicatorFill(const std::string& value) {
    return value == "1" ? IndicatorFill::Orange : IndicatorFill::Default;
}

IndicatorFill OutputIndicatorFill(const std::string& value) {
    // Digits past the third decimal are cut off, not rounded: 0.0004 counts as off, 0.9996 as
    // part-way and 1.0004 as on.
    const double thousandths = std::trunc(Text::LeadingDouble(value) * 1000.0);
    if (thousandths == 0.0) return IndicatorFill::Default;
    return thousandths == 1000.0 ? IndicatorFill::LightGreen : IndicatorFill::HatchedGreen;
}

}  // namespace IoState
