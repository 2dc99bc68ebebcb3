// Patches bounded by four curves: the saddle z = x y (which a Coons patch
// reproduces) and curved boundaries, which the patch must reproduce; shared
// multiple knots, a ruled patch, bad input and allocation failures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/patches.h"
#include "tests/support/op_fixtures.hpp"
#include "tests/support/leak_check.hpp"

namespace {

using opfix::Curve;

// The tests give BSftconspch two boundary curves for each direction and compare the surface it
// returns with a closed form or with the boundaries themselves. saddle_line makes boundaries with
// a chosen number of knot spans, and sf_at evaluates the patch. The u pair and the v pair go in as
// separate arrays of curve pointers, with the curves of a pair on opposite sides. A returned
// surface belongs to the test, which frees it with BSfreesf.
class Coons : public testsupport::LeakCheck {};

std::vector<double> sf_at(const bspline_surface *s, double u, double v) {
    std::vector<double> x(3);
    bs_long rc = RC_OK;
    BSsfeval(s, u, v, 0, x.data(), &rc);
    return x;
}

// Quadratic curve along the straight saddle line from p0 to p1 in n_spans
// spans joined at double knots.
Curve saddle_line(const std::vector<double> &p0, const std::vector<double> &p1, int n_spans) {
    std::vector<double> poles, knots = {0, 0, 0};
    // Order 3 with double interior knots needs 2 n_spans + 1 poles: two spans have 3 + 2 + 3 = 8
    // knots, and 8 - 3 = 5 poles.
    const int n = 2 * n_spans + 1;
    for (int k = 0; k < n; ++k) {
        // Evenly spaced poles make the curve's parameter equal to s. With two spans the first uses
        // s = 0, 0.25 and 0.5 over [0, 0.5], which is linear in the parameter.
        const double s = (double)k / (n - 1);
        const double x = p0[0] + s * (p1[0] - p0[0]), y = p0[1] + s * (p1[1] - p0[1]);
        poles.insert(poles.end(), {x, y, x * y});
    }
    for (int s = 1; s < n_spans; ++s)
        knots.insert(knots.end(), {(double)s / n_spans, (double)s / n_spans});
    knots.insert(knots.end(), {1, 1, 1});
    return Curve(3, poles, knots);
}

TEST_F(Coons, SaddleIsReproduced) {
    // Both u curves change span count together, because a pair has to share its knots; the v pair
    // stays at two spans.
    for (int spans : {1, 2, 3}) {
        Curve u0 = saddle_line({0, 0}, {1, 0}, spans), u1 = saddle_line({0, 1}, {1, 1}, spans);
        Curve v0 = saddle_line({0, 0}, {0, 1}, 2), v1 = saddle_line({1, 0}, {1, 1}, 2);
        bspline_curve *u[2] = {u0.cv, u1.cv}, *v[2] = {v0.cv, v1.cv};
        bspline_surface *s = nullptr;
        bs_long rc = 99;
        BSftconspch(u, v, &s, &rc);
        ASSERT_EQ(rc, RC_OK) << spans;
        for (double a : {0.0, 0.2, 0.5, 0.75, 1.0})
            for (double b : {0.0, 0.3, 0.5, 0.9, 1.0}) {
                const auto p = sf_at(s, a, b);
                // The boundaries run at unit speed over the unit square, so the patch parameters
                // are x and y themselves.
                EXPECT_NEAR(p[0], a, 1e-12);
                EXPECT_NEAR(p[1], b, 1e-12);
                EXPECT_NEAR(p[2], a * b, 1e-12);
            }
        EXPECT_EQ(s->planar, 0);
        BSfreesf(&rc, s);
    }
}

TEST_F(Coons, CurvedBoundariesAreReproduced) {
    // cubic boundaries with arbitrary interior poles, meeting at the corners
    const double c00[3] = {0, 0, 0}, c10[3] = {3, 0, 1}, c01[3] = {0, 2, 0}, c11[3] = {3, 2, -1};
    // Nine knots less order 4 give the five poles of u0 and u1; eight knots give the four of v0
    // and v1.
    const std::vector<double> ku = {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, kv = {0, 0, 0, 0, 1, 1, 1, 1};
    Curve u0(
        4,
        {c00[0], c00[1], c00[2], 1, -0.5, 0.3, 2, 0.4, 0.8, 2.5, -0.2, 1.5, c10[0], c10[1], c10[2]},
        ku);
    Curve u1(
        4,
        {c01[0], c01[1], c01[2], 1, 2.5, 0.2, 2, 1.7, -0.4, 2.7, 2.3, -1, c11[0], c11[1], c11[2]},
        ku);
    Curve v0(4, {c00[0], c00[1], c00[2], -0.4, 0.7, 0.5, 0.3, 1.3, -0.2, c01[0], c01[1], c01[2]},
             kv);
    Curve v1(4, {c10[0], c10[1], c10[2], 3.3, 0.6, 0.4, 2.8, 1.5, -0.6, c11[0], c11[1], c11[2]},
             kv);
    bspline_curve *u[2] = {u0.cv, u1.cv}, *v[2] = {v0.cv, v1.cv};
    bspline_surface *s = nullptr;
    bs_long rc = 99;
    BSftconspch(u, v, &s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(s->u_num_poles, 5);
    EXPECT_EQ(s->v_num_poles, 4);
    // 0.4 is the interior knot of ku, and 0 and 1 are corners, where a u and a v boundary must
    // agree.
    for (double t : {0.0, 0.15, 0.4, 0.66, 1.0}) {
        EXPECT_LT(opfix::dist(sf_at(s, t, 0), opfix::at(u0.cv, t)), 1e-12);
        EXPECT_LT(opfix::dist(sf_at(s, t, 1), opfix::at(u1.cv, t)), 1e-12);
        EXPECT_LT(opfix::dist(sf_at(s, 0, t), opfix::at(v0.cv, t)), 1e-12);
        EXPECT_LT(opfix::dist(sf_at(s, 1, t), opfix::at(v1.cv, t)), 1e-12);
    }
    BSfreesf(&rc, s);
}

TEST_F(Coons, RuledPatchBetweenStraightUCurves) {
    Curve u0 = opfix::line({0, 0, 0}, {2, 0, 0}), u1 = opfix::line({0, 1, 1}, {2, 1, 1});
    Curve v0(3, {0, 0, 0, 0, 0.5, 1, 0, 1, 1}, {0, 0, 0, 1, 1, 1});
    // v1 is v0 moved by 2 in x, so the patch at u = a is v0 moved by 2a, with y and z unchanged.
    Curve v1(3, {2, 0, 0, 2, 0.5, 1, 2, 1, 1}, {0, 0, 0, 1, 1, 1});
    bspline_curve *u[2] = {u0.cv, u1.cv}, *v[2] = {v0.cv, v1.cv};
    bspline_surface *s = nullptr;
    bs_long rc = 99;
    BSftconspch(u, v, &s, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (double a : {0.0, 0.5, 1.0})
        for (double b : {0.0, 0.3, 1.0}) {
            const auto p = sf_at(s, a, b), q = opfix::at(v0.cv, b);
            EXPECT_NEAR(p[0], 2 * a, 1e-12);
            EXPECT_NEAR(p[1], q[1], 1e-12);
            EXPECT_NEAR(p[2], q[2], 1e-12);
        }
    BSfreesf(&rc, s);
}

TEST_F(Coons, IncompatiblePairsAndAllocationFailures) {
    // u0 has eight knots and u1 only six, so this pair shares no knot vector.
    Curve u0 = saddle_line({0, 0}, {1, 0}, 2), u1 = saddle_line({0, 1}, {1, 1}, 1);
    Curve v0 = saddle_line({0, 0}, {0, 1}, 2), v1 = saddle_line({1, 0}, {1, 1}, 2);
    bspline_curve *bad[2] = {u0.cv, u1.cv}, *v[2] = {v0.cv, v1.cv};
    bspline_surface *s = nullptr;
    bs_long rc = 99;
    BSftconspch(bad, v, &s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(s, nullptr);
    Curve u2 = saddle_line({0, 1}, {1, 1}, 2);
    bspline_curve *u[2] = {u0.cv, u2.cv};
    // Resetting after the curves are built leaves their allocations out of the total, so n below
    // counts only those of the patch call and its release.
    VStest_reset_alloc_count();
    BSftconspch(u, v, &s, &rc);
    ASSERT_EQ(rc, RC_OK);
    BSfreesf(&rc, s);
    const bs_long total = VStest_alloc_count();
    for (bs_long n = 1; n <= total; ++n) {
        VStest_fail_nth_alloc(n);
        BSftconspch(u, v, &s, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_NE(rc, RC_OK) << n;
        // When the loop starts, s still holds the address freed above, so this passes only if the
        // failing call itself sets it to null.
        EXPECT_EQ(s, nullptr);
    }
}

} // namespace
