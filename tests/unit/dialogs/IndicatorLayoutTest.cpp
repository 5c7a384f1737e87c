#include "app/dialogs/IndicatorLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using IoState::IndicatorFill;
using IoState::LayOutIndicators;

namespace {

// The first indicator and the steps of a module with its cells 16 × 18 dialog units large.
const BaseDevice::Rect kFirst{14, 22, 30, 40};
constexpr int kStepX = 39;
constexpr int kStepY = 25;

// The field as a person sees it: one line per row of cells, each cell's number from left to right, "."
// where a column has no cell in that row.
std::string Picture(const IoState::IndicatorGrid& grid) {
    std::map<int, std::map<int, int>> byTopThenLeft;
    std::set<int> lefts;
    for (const auto& place : grid.places) {
        byTopThenLeft[place.rect.top][place.rect.left] = place.index + 1;
        lefts.insert(place.rect.left);
    }
    std::string picture;
    for (const auto& [top, row] : byTopThenLeft) {
        if (!picture.empty()) picture += " / ";
        std::string line;
        for (int left : lefts) {
            if (!line.empty()) line += ' ';
            auto it = row.find(left);
            line += it == row.end() ? "." : std::to_string(it->second);
        }
        picture += line;
    }
    return picture;
}

}  // namespace

TEST(IndicatorLayout, ColumnsRowsAndNumbering) {
    struct Case {
        int gridRows;
        int columns;
        int rows;
        std::string picture;
    };
    const Case cases[] = {
        {16, 8, 2, "1 2 3 4 5 6 7 8 / 9 10 11 12 13 14 15 16"},
        {6, 3, 2, "1 2 3 / 4 5 6"},
        // The fifth input gets a row of its own rather than no cell at all.
        {5, 2, 3, "1 2 / 3 4 / 5 ."},
        // One row: still a column, and no division by zero.
        {1, 1, 1, "1"},
        {0, 0, 0, ""},
        // Only 32 cells exist on a side; the rows past them get none.
        {40, 8, 4, "1 2 3 4 5 6 7 8 / 9 10 11 12 13 14 15 16 / 17 18 19 20 21 22 23 24 / 25 26 27 28 29 30 31 32"},
        {3, 1, 3, "1 / 2 / 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridRows);
        const auto grid = LayOutIndicators(c.gridRows, kFirst, kStepX, kStepY);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(Picture(grid), c.picture);
        EXPECT_EQ(static_cast<int>(grid.places.size()), IoState::IndicatorCountFor(c.gridRows));
        for (const auto& place : grid.places) EXPECT_LT(place.index, IoState::kMaxIndicators);
    }
}

TEST(IndicatorLayout, CellsStepRightByColumnAndDownByRow) {
    const auto grid = LayOutIndicators(16, kFirst, kStepX, kStepY);
    std::map<int, BaseDevice::Rect> at;
    for (const auto& place : grid.places) at[place.index] = place.rect;
    EXPECT_EQ(at[0], kFirst);
    EXPECT_EQ(at[1], (BaseDevice::Rect{53, 22, 69, 40}));
    EXPECT_EQ(at[7], (BaseDevice::Rect{287, 22, 303, 40}));
    EXPECT_EQ(at[8], (BaseDevice::Rect{14, 47, 30, 65}));
    EXPECT_EQ(at[15], (BaseDevice::Rect{287, 47, 303, 65}));
    // Made column by column, as the dialog creates its cells.
    EXPECT_EQ(grid.places[0].index, 0);
    EXPECT_EQ(grid.places[1].index, 8);
    EXPECT_EQ(grid.places[2].index, 1);

    // The smaller row step of the compact modules.
    const auto compact = LayOutIndicators(6, {6, 18, 22, 31}, 19, 14);
    EXPECT_EQ(compact.places[1].rect, (BaseDevice::Rect{6, 32, 22, 45}));
}

TEST(IndicatorLayout, OutputValuesColourTheirCells) {
    const std::pair<const char*, IndicatorFill> cases[] = {
        {"1", IndicatorFill::LightGreen},
        {"1.000", IndicatorFill::LightGreen},
        {"1.0004", IndicatorFill::LightGreen},  // a thousandth is the finest step
        {"0.5", IndicatorFill::HatchedGreen},
        {"0.999", IndicatorFill::HatchedGreen},
        {"2", IndicatorFill::HatchedGreen},
        {"-1", IndicatorFill::HatchedGreen},
        {"1e30", IndicatorFill::HatchedGreen},  // far past what an int holds
        {"0", IndicatorFill::Default},
        {"0.0004", IndicatorFill::Default},
        {"", IndicatorFill::Default},
        {"Нет данных", IndicatorFill::Default},
        {"Таймаут при передаче данных (нет связи)", IndicatorFill::Default},
    };
    for (const auto& [value, fill] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(IoState::OutputIndicatorFill(value), fill);
    }
}

TEST(IndicatorLayout, OnlyTheExactTextOneLightsAnInput) {
    const std::pair<const char*, IndicatorFill> cases[] = {
        {"1", IndicatorFill::Orange},   {"1.000", IndicatorFill::Default}, {" 1", IndicatorFill::Default},
        {"0", IndicatorFill::Default},  {"", IndicatorFill::Default},      {"2", IndicatorFill::Default},
    };
    for (const auto& [value, fill] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(IoState::InputIndicatorFill(value), fill);
    }
}
