// Iso-parameter curves of surfaces and arc lengths between parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_isocurve.h"

namespace {

// Cuts curves of constant u or v out of a quarter cylinder and measures the arc length of one of
// them. The surface fixture keeps its arrays inside itself and points its record at them.
// BSconstprcv writes the section into storage supplied by the test, and the section is then
// evaluated against the surface or handed to BSarclength.
constexpr double kS = 0.7071067811865476;

// Quarter cylinder of radius 2 about z, height 3: u the quarter arc from
// (2, 0) to (0, 2) (rational quadratic), v the straight direction.
struct QuarterCylinder {
    // sf points into these members, so a copied QuarterCylinder would still refer to the arrays of
    // the source.
    double poles[18], weights[6];
    double uk[6] = {0, 0, 0, 1, 1, 1}, vk[4] = {0, 0, 1, 1};
    bspline_surface sf{};
    QuarterCylinder() {
        const double xy[3][2] = {{2, 0}, {2, 2}, {0, 2}};
        const double w[3] = {1, kS, 1};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                // Pole (i, j) is number 3 * j + i, with u fastest, and is stored multiplied by its
                // weight.
                double *p = poles + 3 * (3 * j + i);
                p[0] = w[i] * xy[i][0], p[1] = w[i] * xy[i][1], p[2] = w[i] * 3.0 * j;
                weights[3 * j + i] = w[i];
            }
        sf.u_order = 3, sf.v_order = 2, sf.u_num_poles = 3, sf.v_num_poles = 2;
        sf.u_num_knots = 6, sf.v_num_knots = 4, sf.u_knots = uk, sf.v_knots = vk;
        sf.poles = poles, sf.weights = weights, sf.rational = 1;
    }
};

TEST(VarsellIsoCurves, RestrictionOfTheSurfaceInEitherDirection) {
    QuarterCylinder qc;
    struct Case {
        bs_short direction;
        double value;
    };
    for (const Case &c :
         {Case{2, 0.0}, Case{2, 0.4}, Case{2, 1.0}, Case{1, 0.0}, Case{1, 0.3}, Case{1, 1.0}}) {
        // Sized for the larger section: along u it has three poles and six knots, along v only two
        // and four.
        double poles[9], weights[3], knots[6];
        bspline_curve cv{};
        cv.poles = poles, cv.weights = weights, cv.knots = knots;
        bs_long rc = RC_OK;
        ASSERT_EQ(BSconstprcv(&rc, &qc.sf, c.direction, &c.value, 0, &cv), TRUE);
        // Direction 2 fixes v, so the curve runs along u and inherits order 3; direction 1 fixes u
        // and leaves the straight order 2. Both stay rational, like the surface.
        EXPECT_EQ(cv.order, c.direction == 2 ? 3 : 2);
        EXPECT_EQ(cv.rational, 1);
        for (int k = 0; k <= 8; ++k) {
            const double t = k / 8.0;
            double a[3], b[3];
            ASSERT_TRUE(BScveval(&cv, t, 0, a, &rc));
            ASSERT_TRUE(c.direction == 2 ? BSsfeval(&qc.sf, t, c.value, 0, b, &rc)
                                         : BSsfeval(&qc.sf, c.value, t, 0, b, &rc));
            for (int m = 0; m < 3; ++m) EXPECT_NEAR(a[m], b[m], 1e-14);
        }
    }
    double poles[9], weights[3], knots[6], v = 0;
    bspline_curve cv{};
    cv.poles = poles, cv.weights = weights, cv.knots = knots;
    bs_long rc = RC_OK;
    EXPECT_EQ(BSconstprcv(&rc, &qc.sf, 3, &v, 0, &cv), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(VarsellIsoCurves, ArcLengthsOfTheSections) {
    QuarterCylinder qc;
    double poles[9], weights[3], knots[6];
    bspline_curve cv{};
    cv.poles = poles, cv.weights = weights, cv.knots = knots;
    bs_long rc = RC_OK;
    // This section is the quarter circle of radius 2 at height z = 1.5.
    const double v = 0.5;
    ASSERT_TRUE(BSconstprcv(&rc, &qc.sf, 2, &v, 0, &cv));
    double len = 0;
    const double t0 = 0, t1 = 1, half = 0.5;
    ASSERT_EQ(BSarclength(&rc, &cv, &t0, &t1, &len), TRUE);
    EXPECT_NEAR(len, 3.141592653589793, 1e-9); // a quarter of 2 pi 2
    // Swapped limits must give the same positive length, not its negative.
    ASSERT_EQ(BSarclength(&rc, &cv, &t1, &t0, &len), TRUE);
    EXPECT_NEAR(len, 3.141592653589793, 1e-9);
    // Half the parameter range of this symmetric arc is half its length.
    ASSERT_EQ(BSarclength(&rc, &cv, &t0, &half, &len), TRUE);
    EXPECT_NEAR(len, 3.141592653589793 / 2, 1e-9);
    EXPECT_EQ(BSarclength(&rc, nullptr, &t0, &t1, &len), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
