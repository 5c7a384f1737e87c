/*
 * Turns n points into 4(n−1) coefficients in two passes: BuildSplineSystem lays the equations out
 * in one flat matrix, and SolveLinearSystem reduces that matrix in place and reads the solutions
 * from its last column. SolveSpline joins the two and passes an empty system on as no result.
 * Since rows are not exchanged, the row given to each equation decides which value meets the
 * diagonal as pivot.
 */
#include "Spline.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace CalibrationMI {

namespace {

// Variable k of segment j: a 0, b 1, c 2, d 3.
constexpr std::size_t Variable(std::size_t j, std::size_t k) { return 4 * j + k; }

// Entries start at zero, so the builder sets only the terms an equation has. Take moves the
// storage out and must therefore be the last call.
class System {
public:
    explicit System(std::size_t rows) : m_columns(rows + 1), m_entries(rows * (rows + 1), 0.0) {}
    double& At(std::size_t row, std::size_t column) { return m_entries[row * m_columns + column]; }
    double& Right(std::size_t row) { return At(row, m_columns - 1); }
    std::vector<double> Take() { return std::move(m_entries); }

    // Segment j reaches `value` at its end (t = h).
    void EndsAt(std::size_t row, std::size_t j, double h, double value) {
        At(row, Variable(j, 0)) = 1.0;
        At(row, Variable(j, 1)) = h;
        At(row, Variable(j, 2)) = h * h;
        At(row, Variable(j, 3)) = h * h * h;
        Right(row) = value;
    }

private:
    std::size_t m_columns;
    std::vector<double> m_entries;
};

}  // namespace

std::vector<double> BuildSplineSystem(std::span<const float> x, std::span<const float> y) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n) return {};
    // The difference of the two single-precision values, then carried as a double.
    auto step = [&](std::size_t j) -> double { return x[j + 1] - x[j]; };

    System s(4 * (n - 1));
    s.At(0, Variable(0, 0)) = 1.0;
    s.Right(0) = y[0];
    s.At(2, Variable(0, 2)) = 1.0;  // the natural start
    // With three points this runs once, with m = 0, and fills rows 1, 3, 4 and 6; rows 0, 2, 5 and
    // 7 are set outside the loop, so each of the eight rows gets exactly one equation.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const std::size_t m = k - 1;
        const double h = step(m);
        const std::size_t slope = 4 * m + 1;
        s.At(slope, Variable(m, 1)) = 1.0;
        s.At(slope, Variable(m, 2)) = 2.0 * h;
        s.At(slope, Variable(m, 3)) = 3.0 * h * h;
        s.At(slope, Variable(m + 1, 1)) = -1.0;
        s.EndsAt(4 * m + 3, m, h, y[k]);
        s.At(4 * m + 4, Variable(m + 1, 0)) = 1.0;
        s.Right(4 * m + 4) = y[k];
        const std::size_t curvature = 4 * m + 6;
        s.At(curvature, Variable(m, 2)) = 2.0;
        s.At(curvature, Variable(m, 3)) = 6.0 * h;
        s.At(curvature, Variable(m + 1, 2)) = -2.0;
    }
    const std::size_t last = n - 2;
    const double h = step(last);
    // With two points the loop above is skipped and this is row 1. Points (0, 1) and (2, 5) then
    // give a = 1, b = 2, c = 0, d = 0, a straight line.
    s.EndsAt(4 * n - 7, last, h, y[n - 1]);
    s.At(4 * n - 5, Variable(last, 2)) = 1.0;  // the natural end
    // The second derivative at the end, 2c + 6dh = 0, divided by 2.
    s.At(4 * n - 5, Variable(last, 3)) = 3.0 * h;
    return s.Take();
}

std::optional<std::vector<float>> SolveLinearSystem(std::vector<double>& matrix, int rows) {
    if (rows <= 0) return std::nullopt;
    const auto r = static_cast<std::size_t>(rows);
    const std::size_t columns = r + 1;
    if (matrix.size() != r * columns) return std::nullopt;
    auto at = [&](std::size_t row, std::size_t column) -> double& { return matrix[row * columns + column]; };
    // row `target` −= factor · row `source`, over every column.
    auto subtract = [&](std::size_t target, std::size_t source, double factor) {
        for (std::size_t c = 0; c < columns; ++c) at(target, c) -= factor * at(source, c);
    };

    for (std::size_t i = 0; i < r; ++i) {
        // A copy, because the division below turns the diagonal entry itself into 1 while the
        // other columns still need the old value.
        const double pivot = at(i, i);
        // Equal neighbouring x end here: with two such points h is 0, and row 1 has nothing left
        // on its diagonal once row 0 is subtracted.
        if (pivot == 0.0) return std::nullopt;
        if (pivot != 1.0)
            for (std::size_t c = 0; c < columns; ++c) at(i, c) /= pivot;
        for (std::size_t row = i + 1; row < r; ++row)
            if (const double factor = at(row, i); factor != 0.0) subtract(row, i, factor);
    }
    // Stopping at 1 is enough, since row 0 has no row above it, and it keeps the unsigned index
    // from wrapping below zero.
    for (std::size_t i = r - 1; i >= 1; --i)
        for (std::size_t row = 0; row < i; ++row)
            if (const double factor = at(row, i); factor != 0.0) subtract(row, i, factor);

    std::vector<float> solutions;
    solutions.reserve(r);
    for (std::size_t row = 0; row < r; ++row) {
        const double value = at(row, r);
        // Checked before the cast, because converting a double outside the range of float is
        // undefined.
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
        solutions.push_back(static_cast<float>(value));
    }
    return solutions;
}

std::optional<std::vector<float>> SolveSpline(std::span<const float> x, std::span<const float> y) {
    std::vector<double> system = BuildSplineSystem(x, y);
    if (system.empty()) return std::nullopt;
    return SolveLinearSystem(system, static_cast<int>(4 * (x.size() - 1)));
}

}  // namespace CalibrationMI
