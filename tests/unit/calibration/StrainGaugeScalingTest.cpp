// The strain-gauge wizard's arithmetic: the input range of each sensitivity, and the two-point scaling to
// the values at 0 % and 100 % of the range with its worked example.
#include "calibration/straingauge/StrainGaugeScaling.h"

#include <gtest/gtest.h>

namespace {

using namespace CalibrationSG;

// The second argument of SensitivityRange picks the end: 0 gives the minimum, 1 the maximum.
TEST(StrainGaugeScaling, SensitivityRangesEndWithTheTable) {
    struct Case {
        int index;
        const char* minimum;
        const char* maximum;
    } cases[] = {{0, "-4", "+4"},   {1, "-7.5", "+7.5"}, {2, "-15", "+15"},   {3, "-35", "+35"},
                 {4, "-70", "+70"}, {5, "-140", "+140"}, {6, "-300", "+300"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(SensitivityRange(c.index, 0), c.minimum);
        EXPECT_EQ(SensitivityRange(c.index, 1), c.maximum);
    }
    // The last valid index is 6, so 7 is the first one past the table; -1 checks the lower side.
    // Both ends must come back empty.
    for (int beyond : {7, 8, 255, -1}) {
        SCOPED_TRACE(beyond);
        EXPECT_FALSE(SensitivityRange(beyond, 0));
        EXPECT_FALSE(SensitivityRange(beyond, 1));
    }
}

// The line through both points is extended to 0 and 100. For {25, 30} and {75, 10} the slope is
// -20 / 50 = -0.4, so the ends are 30 + 25 * 0.4 = 40 and 10 - 25 * 0.4 = 0. The order of the
// points must not matter.
TEST(StrainGaugeScaling, TwoPointsGiveTheValuesAtBothEndsOfTheRange) {
    struct Case {
        const char* what;
        ScalePoint low, high;
        float atZero, atFull;
    } cases[] = {
        {"voltages of the worked example", {0, 0.5f}, {100, 10.5f}, 0.5f, 10.5f},
        {"units of the worked example", {0, 0}, {100, 50}, 0, 50},
        {"inner points", {20, 2}, {80, 8}, 0, 10},
        {"a falling line", {25, 30}, {75, 10}, 40, 0},
        {"the upper point typed first", {60, 6}, {10, 1}, 0, 10},
        {"beyond the range", {-50, -5}, {150, 15}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ends = ScaleToRange(c.low, c.high);
        // Fatal on purpose: the lines below dereference the result.
        ASSERT_TRUE(ends);
        EXPECT_NEAR(ends->atZero, c.atZero, 1e-5);
        EXPECT_NEAR(ends->atFull, c.atFull, 1e-5);
    }
}

// With equal percentages the slope would divide by 50 - 50 = 0, so the result is empty, whether
// the values differ or not.
TEST(StrainGaugeScaling, PointsAtOnePercentHaveNoScaling) {
    EXPECT_FALSE(ScaleToRange({50, 1}, {50, 2}));
    EXPECT_FALSE(ScaleToRange({0, 0}, {0, 0}));
}

}  // namespace
