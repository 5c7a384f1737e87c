// The natural cubic spline through the points of a mutual-inductance characteristic, as the device takes
// it: segment j between x(j) and x(j+1) is S(j, t) = a(j) + b(j)·t + c(j)·t² + d(j)·t³ with t = x − x(j),
// its coefficients the unknowns 4j .. 4j+3 of a linear system solved by Gauss-Jordan elimination without
// row exchanges. The device evaluates the spline from these coefficients, so the row order below and the
// elimination that follows it are the device's, not a choice of this program.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace CalibrationMI {

// The system of n points (n ≥ 2): 4(n−1) rows of 4(n−1) + 1 doubles, row-major, the last column the right
// side. Row 0 a(0) = y(0); row 2 c(0) = 0; for each inner point k (m = k−1, h = x(k) − x(m)): row 4m+1
// equal slopes, 4m+3 segment m ends at y(k), 4m+4 segment m+1 starts at y(k), 4m+6 equal curvature; rows
// 4n−7 (the last segment ends at y(n−1)) and 4n−5 (its curvature ends at 0).
std::vector<double> BuildSplineSystem(std::span<const float> x, std::span<const float> y);

// Gauss-Jordan elimination of `rows` × (rows + 1) `matrix` in place: forward (each pivot row divided by
// its pivot unless that is 1, entries below cleared), then backward. The solutions in single precision,
// or nothing when a pivot is 0 or a solution is no finite single-precision number.
std::optional<std::vector<float>> SolveLinearSystem(std::vector<double>& matrix, int rows);

// Both: a(0), b(0), c(0), d(0), a(1), ... for the points in the order given; nothing when they define no
// spline (fewer than two points, two equal x, or a system that cannot be solved).
std::optional<std::vector<float>> SolveSpline(std::span<const float> x, std::span<const float> y);

}  // namespace CalibrationMI
