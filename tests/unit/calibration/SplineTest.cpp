// The spline of the mutual-inductance characteristic: the worked examples in both orders, points that
// share an inductance, the largest table, and on random points the properties that make it the natural
// cubic spline (each segment meets both its points, slope and curvature carry over at every inner point,
// no curvature at the ends).
#include "calibration/inductance/Spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using CalibrationMI::SolveSpline;

// One cubic piece, a + b·t + c·t² + d·t³, with t counted from the segment's own starting point and
// not from zero. The members are double so that the checks on them add no single-precision
// rounding of their own.
struct Segment {
    double a, b, c, d;
};

std::vector<Segment> Segments(const std::vector<float>& coefficients) {
    std::vector<Segment> segments;
    // Writing the bound as j + 3 < size keeps the unsigned arithmetic from wrapping on an empty
    // vector. A remainder of fewer than four values would be dropped silently, so callers check
    // the size first.
    for (std::size_t j = 0; j + 3 < coefficients.size(); j += 4)
        segments.push_back({coefficients[j], coefficients[j + 1], coefficients[j + 2], coefficients[j + 3]});
    return segments;
}

// Everything the natural spline through the points must be, to the precision of single-precision
// coefficients (the tolerance scales with the size of the terms compared).
void ExpectNaturalSpline(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& coefficients) {
    const std::size_t n = x.size();
    // This guards the indexing of s below. A failed ASSERT leaves just this helper, not the test
    // that called it. For example, 21 points need 4 · 20 = 80 coefficients.
    ASSERT_EQ(coefficients.size(), 4 * (n - 1));
    const auto s = Segments(coefficients);
    // The added 1.0 leaves an absolute tolerance of 2e-5 for values near zero; at a scale of 50 it
    // grows to about 1e-3.
    auto near = [](double a, double b, double scale) { return std::fabs(a - b) <= 2e-5 * (1.0 + scale); };
    for (std::size_t j = 0; j + 1 < n; ++j) {
        SCOPED_TRACE(testing::Message() << "segment " << j);
        // Widened to double before the subtraction. For points in falling order h is negative (10
        // to 5 gives -5), and the formulas below hold with that sign.
        const double h = double{x[j + 1]} - x[j];
        const Segment& g = s[j];
        const double terms[] = {std::fabs(g.a), std::fabs(g.b * h), std::fabs(g.c * h * h), std::fabs(g.d * h * h * h)};
        // The magnitudes are summed because large terms can cancel to a small end value while
        // their rounding errors stay large. Scaling by the end value itself would make the check
        // too strict.
        const double size = terms[0] + terms[1] + terms[2] + terms[3];
        EXPECT_TRUE(near(g.a, y[j], std::fabs(y[j]))) << g.a << " starts, not " << y[j];
        // For the second segment of the three-point example, with h = 5: 1 + 0.4·5 + 0.06·25 -
        // 0.004·125 = 4, which is the last y.
        const double end = g.a + g.b * h + g.c * h * h + g.d * h * h * h;
        EXPECT_TRUE(near(end, y[j + 1], size)) << end << " ends, not " << y[j + 1];
        // First and second derivative at the far end. In the three-point example the first segment
        // ends with slope 0.1 + 3·0.004·25 = 0.4 and curvature 6·0.004·5 = 0.12, matching b = 0.4
        // and 2c = 0.12 of the next one.
        const double endSlope = g.b + 2 * g.c * h + 3 * g.d * h * h;
        const double endCurvature = 2 * g.c + 6 * g.d * h;
        const double slopeSize = std::fabs(g.b) + std::fabs(2 * g.c * h) + std::fabs(3 * g.d * h * h);
        const double curvatureSize = std::fabs(2 * g.c) + std::fabs(6 * g.d * h);
        // The last segment has no follower to compare with, so s[j + 1] must not be touched there;
        // its end curvature is held against zero instead.
        if (j + 2 < n) {
            EXPECT_TRUE(near(endSlope, s[j + 1].b, slopeSize)) << endSlope << " slope, then " << s[j + 1].b;
            EXPECT_TRUE(near(endCurvature, 2 * s[j + 1].c, curvatureSize)) << endCurvature << " curvature, then "
                                                                           << 2 * s[j + 1].c;
        } else {
            EXPECT_TRUE(near(endCurvature, 0.0, curvatureSize)) << endCurvature << " curvature at the end";
        }
    }
    // Compared exactly, without a tolerance: the first c has to be zero itself, not merely a small
    // rounding remainder.
    EXPECT_EQ(s[0].c, 0.0) << "curvature at the start";
}

TEST(Spline, WorkedExamples) {
    struct Case {
        const char* what;
        std::vector<float> x, y;
        std::vector<float> coefficients;
    } cases[] = {
        {"two points: a straight line", {0, 10}, {0, 5}, {0, 0.5f, 0, 0}},
        {"three points", {0, 5, 10}, {0, 1, 4}, {0, 0.1f, 0, 0.004f, 1, 0.4f, 0.06f, -0.004f}},
        {"the same points in falling order", {10, 5, 0}, {4, 1, 0}, {4, 0.7f, 0, -0.004f, 1, 0.4f, 0.06f, 0.004f}},
        {"a falling line", {2, 4}, {10, 6}, {10, -2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto solved = SolveSpline(c.x, c.y);
        ASSERT_TRUE(solved);
        // The sizes must agree before the loop indexes the solved vector by the expected one.
        ASSERT_EQ(solved->size(), c.coefficients.size());
        for (std::size_t i = 0; i < c.coefficients.size(); ++i)
            EXPECT_NEAR((*solved)[i], c.coefficients[i], 1e-6) << "coefficient " << i;
        ExpectNaturalSpline(c.x, c.y, *solved);
    }
}

// A shared x makes a segment of zero length, by which no slope can be divided. The result has to
// be empty wherever the pair stands in the table, even if both points also share their y.
TEST(Spline, PointsSharingAnInductanceHaveNoSpline) {
    struct Case {
        const char* what;
        std::vector<float> x, y;
    } cases[] = {
        {"two points at one inductance", {3, 3}, {0, 5}},
        {"the first two", {0, 0, 5}, {0, 1, 2}},
        {"the last two", {0, 5, 5}, {0, 1, 2}},
        {"two inner ones of five", {0, 1, 2, 2, 4}, {0, 1, 2, 3, 4}},
        {"the same value too", {0, 5, 5}, {0, 1, 1}},
        {"fewer than two points", {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SolveSpline(c.x, c.y));
    }
}

TEST(Spline, TwentyOnePointsGiveEightyCoefficients) {
    std::vector<float> x, y;
    for (int i = 0; i <= 20; ++i) {
        // Steps of 0.5 are exact in a float, so the spacing is truly even. The values i² - 7i fall
        // to -12 at i = 3 and 4 and rise to 260 at i = 20, so the curve has a turn in it.
        x.push_back(static_cast<float>(i) * 0.5f);
        y.push_back(static_cast<float>(i * i) - 7.0f * static_cast<float>(i));
    }
    const auto solved = SolveSpline(x, y);
    ASSERT_TRUE(solved);
    EXPECT_EQ(solved->size(), 80u);
    ExpectNaturalSpline(x, y, *solved);
}

TEST(Spline, RandomPointsGiveTheNaturalSpline) {
    // The fixed seed makes runs repeatable with one standard library; the distributions may map
    // the same engine output differently in another.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> count(2, 21);
    // The lower bound keeps x strictly rising, so no round can produce the shared points that have
    // no spline.
    std::uniform_real_distribution<float> gap(0.05f, 3.0f);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    std::uniform_real_distribution<float> start(-10.0f, 10.0f);
    for (int round = 0; round < 300; ++round) {
        const int n = count(random);
        std::vector<float> x{start(random)}, y{value(random)};
        for (int i = 1; i < n; ++i) {
            x.push_back(x.back() + gap(random));
            y.push_back(value(random));
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " points");
        const auto solved = SolveSpline(x, y);
        ASSERT_TRUE(solved);
        ExpectNaturalSpline(x, y, *solved);
        // The ASSERT inside the helper does not end this test, so the loop stops here, and the
        // first bad round is not buried under hundreds of others.
        if (HasFailure()) return;
    }
}

}  // namespace
