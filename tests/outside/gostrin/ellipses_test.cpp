// Ellipse parameter angles and the full ellipse of gostrin.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/gostrin/gs_ellipses.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(GostrinEllipses, ParameterAngleGivesThePointAtThePolarAngle) {
    const double a = 3, b = 1.25;
    for (double polar : {0.0, 0.4, kPi / 2, 2.0, kPi, 4.0, 3 * kPi / 2, 6.0}) {
        bs_long rc = RC_OK;
        double t = -1;
        ASSERT_EQ(BSphyparang(a, b, polar, GS_POLAR_TO_PARAM, &t, &rc), TRUE);
        EXPECT_GE(t, 0.0);
        EXPECT_LT(t, 2 * kPi);
        // The point (a cos t, b sin t) lies on the ray at the polar angle.
        const double x = a * std::cos(t), y = b * std::sin(t);
        EXPECT_NEAR(std::cos(polar) * y - std::sin(polar) * x, 0.0, 1e-12);
        EXPECT_GT(std::cos(polar) * x + std::sin(polar) * y, 0.0);
        double back = -1;
        ASSERT_EQ(BSphyparang(a, b, t, GS_PARAM_TO_POLAR, &back, &rc), TRUE);
        EXPECT_NEAR(std::remainder(back - polar, 2 * kPi), 0.0, 1e-12);
    }
    bs_long rc = RC_OK;
    double t;
    EXPECT_EQ(BSphyparang(0.0, b, 1.0, GS_POLAR_TO_PARAM, &t, &rc), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(GostrinEllipses, FullEllipseHasThreeSpans) {
    const double c[3] = {1, 1, 0}, e1[3] = {4, 1, 0}, e2[3] = {1, 3, 0};
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    cv.poles = poles, cv.weights = weights, cv.knots = knots;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSellctaxrm(&rc, c, e1, e2, &cv), TRUE);
    EXPECT_EQ(cv.num_poles, 7);
    EXPECT_EQ(cv.num_knots, 10);
    EXPECT_EQ(cv.phy_closed, 1);
    // Every span end (a pole of weight 1) lies on (x-1)^2/9 + (y-1)^2/4 = 1.
    for (int i = 0; i < 7; i += 2) {
        const double x = poles[3 * i] - 1, y = poles[3 * i + 1] - 1;
        EXPECT_NEAR(x * x / 9 + y * y / 4, 1.0, 1e-12);
    }
}

} // namespace
