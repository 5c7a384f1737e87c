/*
 * Looks up the input range of a sensitivity and extends the line through two points to both ends
 * of the measuring range. It keeps no state.
 */
#include "StrainGaugeScaling.h"

namespace CalibrationSG {

namespace {

struct Range {
    const char* minimum;
    const char* maximum;
};
constexpr Range kRanges[kSensitivityRows] = {
    {"-4", "+4"}, {"-7.5", "+7.5"}, {"-15", "+15"}, {"-35", "+35"}, {"-70", "+70"}, {"-140", "+140"}, {"-300", "+300"},
};

}  // namespace

std::optional<std::string> SensitivityRange(int index, int which) {
    if (index < 0 || index >= kSensitivityRows) return std::nullopt;
    return which == 0 ? kRanges[index].minimum : kRanges[index].maximum;
}

std::optional<RangeEnds> ScaleToRange(ScalePoint low, ScalePoint high) {
    // Checked before any arithmetic: equal percents would divide by zero.
    if (low.percent == high.percent) return std::nullopt;
    const float k = (high.value - low.value) / (high.percent - low.percent);
    // Points (20 %, 3) and (70 %, 8) give k = 0.1, so 3 - 2 = 1 at 0 % and 30 * 0.1 + 8 = 11 at
    // 100 %.
    return RangeEnds{low.value - k * low.percent, (100.0f - high.percent) * k + high.value};
}

}  // namespace CalibrationSG
