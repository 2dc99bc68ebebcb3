// Minimum distance along a vector between two curves, against pairs known
// from the geometry: a line and a parabola whose nearest pair along the
// vector is at the vertex, the same across parallel planes, point curves and
// polylines.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using opgeo::Curve;
using opgeo::V3;

// y = 1 + (x - 2)^2 + y0 for x in [0, 4], at height z.
Curve parabola(double z, double y0 = 0.0) {
    // The middle pole is where the end tangents meet: the slope at (0, 5) is -4, so over 2 units y
    // falls to -3. Halfway, y is (5 - 6 + 5) / 4 = 1, the vertex.
    return Curve(3, {0, 0, 0, 1, 1, 1}, {{0, 5 + y0, z}, {2, -3 + y0, z}, {4, 5 + y0, z}});
}

struct Result {
    // found starts at -1, so a call that leaves it unset differs from both expected answers, 0 and
    // 1.
    bs_long found = -1, rc = RC_OK;
    double t1 = 0, t2 = 0, p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0}, d = 0;
    Result(const bspline_curve *a, const bspline_curve *b, V3 v) {
        BSvcmds2cvs(a, b, v.data(), &found, &t1, &t2, p1, p2, &d, &rc);
    }
};

// In one plane the gap at x is 1 + (x - 2)^2, least at x = 2. The vector gives a direction only:
// its length of 3 in the second row still goes with distance 1. In the last row the planes are 2
// apart, so the pair differs by (0, 1, 2) and the distance is sqrt(5).
TEST(VectorDistance, NearestPairAlongTheVector) {
    Curve line(2, {0, 0, 1, 1}, {{0, 0, 0}, {4, 0, 0}});
    Curve cubic_line(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    Curve par0 = parabola(0.0), par2 = parabola(2.0);
    struct Case {
        const bspline_curve *a, *b;
        V3 v, p1, p2;
        const char *what;
    } cases[] = {
        {line.cv, par0.cv, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, "line and parabola"},
        {par0.cv, line.cv, {0, -3, 0}, {2, 1, 0}, {2, 0, 0}, "swapped, vector reversed"},
        {cubic_line.cv, par0.cv, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, "cubic and parabola"},
        {line.cv, par2.cv, {0, 1, 2}, {2, 0, 0}, {2, 1, 2}, "parallel planes"},
    };
    for (const Case &c : cases) {
        Result r(c.a, c.b, c.v);
        ASSERT_EQ(r.rc, RC_OK) << c.what;
        ASSERT_EQ(r.found, 1) << c.what;
        EXPECT_LT(opgeo::norm(opgeo::sub(opgeo::v3(r.p1), c.p1)), 1e-6) << c.what;
        EXPECT_LT(opgeo::norm(opgeo::sub(opgeo::v3(r.p2), c.p2)), 1e-6) << c.what;
        EXPECT_NEAR(r.d, opgeo::norm(opgeo::sub(c.p1, c.p2)), 1e-6) << c.what;
        // The parameters give the points.
        EXPECT_LT(opgeo::norm(opgeo::sub(opgeo::eval(c.a, r.t1), opgeo::v3(r.p1))), 1e-12);
        EXPECT_LT(opgeo::norm(opgeo::sub(opgeo::eval(c.b, r.t2), opgeo::v3(r.p2))), 1e-12);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(VectorDistance, PointCurvesAndPolylines) {
    Curve point(3, {5, 5, 5, 6, 6, 6}, {{2, -1, 0}, {2, -1, 0}, {2, -1, 0}});
    Curve par0 = parabola(0.0);
    // The line y = -1 through the point along this vector misses the parabola, whose lowest y is
    // 1. The expected values are those of the closest pair, (2, -1) and the vertex (2, 1).
    Result r(point.cv, par0.cv, {1, 0, 0});
    ASSERT_EQ(r.rc, RC_OK);
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(r.t1, 5.0); // a parameter of the point curve
    EXPECT_NEAR(r.d, 2.0, 1e-6);
    EXPECT_NEAR(r.p2[1], 1.0, 1e-6);
    Result s(par0.cv, point.cv, {1, 0, 0});
    ASSERT_EQ(s.found, 1);
    EXPECT_EQ(s.t2, 5.0);
    Curve poly1(2, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    // Both middle vertices lie at x = 2, parameter 0.5. The gap is 1 there and grows by 1 per unit
    // of x on either side, so the minimum sits at a kink, not at a smooth point.
    Curve poly2(2, {0, 0, 0.5, 1, 1}, {{0, 3, 0}, {2, 1, 0}, {4, 3, 0}});
    Result p(poly1.cv, poly2.cv, {0, 1, 0});
    ASSERT_EQ(p.rc, RC_OK);
    ASSERT_EQ(p.found, 1);
    EXPECT_NEAR(p.d, 1.0, 1e-9);
    EXPECT_NEAR(p.p1[0], 2.0, 1e-9);
}

TEST(VectorDistance, RejectedConfigurations) {
    Curve line(2, {0, 0, 1, 1}, {{0, 0, 0}, {4, 0, 0}});
    Curve par0 = parabola(0.0);
    // This line covers x from 10 to 14 and the parabola 0 to 4, so no line along y meets both. The
    // input is valid but has no answer, hence a code other than RC_INVALID.
    Curve far_line(2, {0, 0, 1, 1}, {{10, 0, 0}, {14, 0, 0}});
    Curve twisted(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}});
    Curve tilted = parabola(0.0);
    // Moves the poles into the plane z = x / 2: the curve stays planar, but its plane is inclined
    // to z = 0.
    for (int i = 0; i < 3; ++i) tilted.cv->poles[3 * i + 2] = 0.5 * tilted.cv->poles[3 * i];
    struct Case {
        const bspline_curve *a, *b;
        V3 v;
        bs_long code;
        const char *what;
    } cases[] = {
        {line.cv, par0.cv, {0, 0, 1}, RC_INVALID, "vector along the normal"},
        {line.cv, par0.cv, {0, 0, 0}, RC_INVALID, "null vector"},
        {twisted.cv, par0.cv, {0, 1, 0}, RC_INVALID, "not planar"},
        {tilted.cv, par0.cv, {0, 1, 0}, RC_INVALID, "planes not parallel"},
        {far_line.cv, par0.cv, {0, 1, 0}, RC_NO_SOLUTION, "no common line"},
    };
    for (const Case &c : cases) {
        Result r(c.a, c.b, c.v);
        EXPECT_EQ(r.rc, c.code) << c.what;
        EXPECT_EQ(r.found, 0) << c.what;
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
