// Inflection points of planar curves with known inflections, and lengths
// of polynomial curves and point chains against exact values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/textform/basis_spans.h"
#include "tests/support/knot_fixtures.hpp"

namespace {

// The poles are evenly spaced in x, so x = 3t and y = 3t(1-t)(1-2t). The second derivative of y is
// 3(12t - 6), which is zero at t = 0.5, where x is 1.5. The test asks for that root twice, from
// the whole curve and from its one span.
TEST(Inflections, SShapedCubicHasOneAtTheMiddle) {
    bspline_curve *cv =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0});
    bs_long count = 0, rc = RC_OK;
    double pts[30], par[10];
    BScvinflpts(cv, &count, pts, par, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(par[0], 0.5, 1e-9);
    EXPECT_NEAR(pts[0], 1.5, 1e-9);
    bs_short n = 0;
    double *roots = nullptr;
    // A span is named by the index of its left knot: knots[3] = 0 and knots[4] = 1 bound the one
    // span with any length.
    const bs_long span = 3;
    EXPECT_TRUE(BSitspnx(&rc, cv, &span, &n, &roots));
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(roots[0], 0.5, 1e-9);
    // The root array is handed over to the caller and has to be released separately from the
    // curve.
    BSdbgfree(roots);
    EXPECT_EQ(cv->weights, nullptr);
    BSfreecv(&rc, cv);
}

TEST(Inflections, SineLikeSplineHasOneNearEveryZeroCrossing) {
    // Interpolating-like cubic over three periods of a wave: inflections
    // lie where the curvature changes sign, near x = 1, 2, 3, 4, 5 for a
    // symmetric wave with poles alternating above and below the axis.
    std::vector<double> pts, knots = {0, 0, 0, 0};
    const int np = 13;
    for (int i = 0; i < np; ++i)
        pts.insert(pts.end(), {i * 0.5, (i % 4 == 1) ? 1.0 : (i % 4 == 3 ? -1.0 : 0.0), 0.0});
    // The 13 poles need 13 + 4 = 17 knots: four at 0, the interior ones 1 to 9, and four at 10.
    for (int i = 1; i <= np - 4; ++i) knots.push_back(i);
    for (int i = 0; i < 4; ++i) knots.push_back(np - 3);
    bspline_curve *cv = fx::curve(4, knots, pts);
    bs_long count = 0, rc = RC_OK;
    double out[300], par[100];
    BScvinflpts(cv, &count, out, par, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Verify each listed parameter against the sign of the curvature.
    ASSERT_GE(count, 4);
    for (bs_long i = 0; i < count; ++i) {
        // Gives the z part of the first derivative crossed with the second. The evaluator writes
        // three doubles per derivative, so d[3], d[4] are x', y' and d[6], d[7] are x'', y''. Its
        // sign tells which way the curve turns.
        auto cross = [&](double t) {
            double d[9];
            BScveval(cv, t, 2, d, &rc);
            return d[3] * d[7] - d[4] * d[6];
        };
        // The product is negative just when the turning direction differs on the two sides, so a
        // point of zero curvature without a sign change would fail here.
        EXPECT_LT(cross(par[i] - 1e-4) * cross(par[i] + 1e-4), 0.0) << par[i];
        // The parameters must be strictly increasing, which also rules out one inflection being
        // listed twice, for instance from both spans meeting at a knot.
        if (i > 0) {
            EXPECT_GT(par[i], par[i - 1]);
        }
    }
    BSfreecv(&rc, cv);
}

TEST(Inflections, StraightAndSpaceCurves) {
    // The count starts at 7 so that the zero expected for the line has to be written by the call.
    bs_long count = 7, rc = RC_OK;
    double pts[30], par[10];
    bspline_curve *line = fx::curve(3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 2, 2, 2});
    BScvinflpts(line, &count, pts, par, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 0);
    // The four poles are corners of a unit cube that do not share a plane, so the curve has no
    // planar curvature sign to follow.
    bspline_curve *twist =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1});
    BScvinflpts(twist, &count, pts, par, &rc);
    EXPECT_EQ(rc, RC_NO_PLANE);
    // A planar polyline: every span is straight, every distinct knot listed.
    rc = RC_OK;
    bspline_curve *poly = fx::curve(2, {0, 0, 1, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    BScvinflpts(poly, &count, pts, par, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(par[i], i);
    poly->phy_closed = 1; // closed: the range end is not listed again
    // The first and last poles coincide, so parameters 0 and 3 are the same point and the list is
    // 0, 1, 2.
    bspline_curve *closed = fx::curve(2, {0, 0, 1, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0});
    closed->phy_closed = 1;
    BScvinflpts(closed, &count, pts, par, &rc);
    EXPECT_EQ(count, 3);
    // A straight span has no inflection polynomial.
    bs_short n = 0;
    double *roots = nullptr;
    const bs_long span = 1;
    EXPECT_TRUE(BSitspnx(&rc, poly, &span, &n, &roots));
    // The count -1 with a null array is how a straight span is reported, so nothing has to be
    // freed afterwards.
    EXPECT_EQ(n, -1);
    EXPECT_EQ(roots, nullptr);
    for (bspline_curve *c : {line, twist, poly, closed}) BSfreecv(&rc, c);
}

TEST(Inflections, ArcsTurningOppositeWaysMeetAtAListedKnot) {
    // Two quadratic arcs joined tangentially at (2, 0) at the knot 1.
    const std::vector<double> k = {0, 0, 0, 1, 1, 2, 2, 2};
    // The pole legs (1, 1) and (1, -1) turn right, cross product -2, and the legs (1, -1) and (1,
    // 1) turn left, cross product 2. The sign flips exactly at the knot, where neither arc has a
    // root of its own.
    bspline_curve *s = fx::curve(3, k, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, -1, 0, 4, 0, 0});
    bspline_curve *c = fx::curve(3, k, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, -1, 0, 4, -2, 0});
    bs_long count = 0, rc = RC_OK;
    double pts[30], par[10];
    BScvinflpts(s, &count, pts, par, &rc);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(par[0], 1.0);
    // Both arcs turn right here, cross product -1 each, so the join at knot 1 must not be listed.
    bspline_curve *same = fx::curve(3, k, {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 1, 0, 4, 0, 0});
    BScvinflpts(same, &count, pts, par, &rc);
    EXPECT_EQ(count, 0);
    for (bspline_curve *cv : {s, c, same}) BSfreecv(&rc, cv);
}

TEST(Lengths, PointChainsAndPolynomialCurves) {
    // The chain has legs of 5 and 12, total 17. The second array holds the same points multiplied
    // by their weights, so (6, 8, 24) with weight 2 stands for (3, 4, 12) and must give the same
    // length.
    const double p[] = {0, 0, 0, 3, 4, 0, 3, 4, 12}, wp[] = {0, 0, 0, 6, 8, 0, 6, 8, 24};
    const double w[] = {1, 2, 2};
    double len = 0;
    bs_long rc = RC_OK;
    BScumdistdm(3, p, nullptr, 3, 3, &len, &rc);
    EXPECT_DOUBLE_EQ(len, 17.0);
    BScumdistdm(3, wp, w, 3, 3, &len, &rc);
    EXPECT_DOUBLE_EQ(len, 17.0);
    // The line x = 10 t on [0, 1]: length 10.
    const double x[] = {0, 10}, y[] = {0, 0}, z[] = {0, 0}, ww[] = {1, 0};
    const bs_short order = 2, m1 = 1, m2 = 2, m3 = 3, m4 = 4;
    const double t0 = 0, t1 = 1;
    // Mode 2 takes a largest spacing: 10 / 4 = 2.5 is rounded up to 3 steps, hence 4 parameters,
    // while 10 / 2.5 gives 4 steps and 5 parameters. Mode 3 takes the number of parameters, and
    // mode 4 finds the one at a given distance, 7.5 / 10 = 0.75.
    struct Case {
        bs_short mode;
        double value;
        bs_long count, want_count;
    } cases[] = {{m2, 4.0, 0, 4}, {m2, 2.5, 0, 5}, {m3, 0.0, 6, 6}, {m4, 7.5, 0, 1}};
    double *params = nullptr;
    // Mode 1 yields just the length, so the value and the count may be null.
    EXPECT_TRUE(
        BSlenptspol(&m1, &order, x, y, z, ww, nullptr, &t0, &t1, nullptr, &len, &params, &rc));
    EXPECT_NEAR(len, 10.0, 1e-12);
    for (const Case &c : cases) {
        bs_long count = c.count;
        // Modes 2 to 4 return a newly allocated array, released at the end of the pass; the reset
        // lets the null check notice a call that set nothing.
        params = nullptr;
        EXPECT_TRUE(BSlenptspol(&c.mode, &order, x, y, z, ww, &c.value, &t0, &t1, &count, &len,
                                &params, &rc));
        ASSERT_NE(params, nullptr);
        if (c.mode == 4) {
            EXPECT_NEAR(params[0], 0.75, 1e-9);
        } else {
            EXPECT_EQ(count, c.want_count);
            for (bs_long i = 0; i < count; ++i)
                EXPECT_NEAR(params[i], (double)i / (count - 1), 1e-9);
        }
        BSdbgfree(params);
    }
    // A quadratic y = t^2 on [0, 1]: length (2 sqrt 5 + asinh 2) / 4.
    const double qx[] = {0, 1, 0}, qy[] = {0, 0, 1}, qz[] = {0, 0, 0}, qw[] = {1, 0, 0};
    // The speed is sqrt(1 + 4 t^2), whose integral over [0, 1] is sqrt(5) / 2 + asinh(2) / 4,
    // about 1.479.
    const bs_short three = 3;
    EXPECT_TRUE(
        BSlenptspol(&m1, &three, qx, qy, qz, qw, nullptr, &t0, &t1, nullptr, &len, &params, &rc));
    EXPECT_NEAR(len, (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4, 1e-9);
    // Mode 3 places its parameters at i / (count - 1), which includes both ends and therefore
    // needs at least two of them.
    bs_long one = 1;
    const double zero = 0;
    EXPECT_FALSE(
        BSlenptspol(&m3, &order, x, y, z, ww, nullptr, &t0, &t1, &one, &len, &params, &rc));
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_FALSE(BSlenptspol(&m4, &order, x, y, z, ww, &zero, &t0, &t1, &one, &len, &params, &rc));
    EXPECT_EQ(rc, RC_INVALID);
    // These are absolute counts rather than differences from a starting value, so blocks still
    // held from before this test would show up too.
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
