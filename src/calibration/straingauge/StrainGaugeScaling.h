// What the strain-gauge calibration computes: the input range of each sensor sensitivity, and the
// two-point scaling that turns two measured points into the values at 0 % and at 100 % of the range.
#pragma once

#include <optional>
#include <string>

namespace CalibrationSG {

// The input range in mV of sensitivity item `index`: the minimum for `which` 0, the maximum for 1. The
// table has seven rows; an index beyond it has no range (nothing).
std::optional<std::string> SensitivityRange(int index, int which);
inline constexpr int kSensitivityRows = 7;

// A point of the scaling: percent of the measuring range and the value there (mV or engineering units).
struct ScalePoint {
    float percent;
    float value;
};

// The values at 0 % and at 100 % of the range on the line through both points, in single precision as
// the device computes them: k = (high − low) / (P2 − P1), at 0 % low − k·P1, at 100 % (100 − P2)·k + high.
// Nothing when the points share their percent (the line has no slope).
struct RangeEnds {
    float atZero;
    float atFull;
};
std::optional<RangeEnds> ScaleToRange(ScalePoint low, ScalePoint high);

}  // namespace CalibrationSG
