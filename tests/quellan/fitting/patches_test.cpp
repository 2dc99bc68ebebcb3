// Patches from grids and curves: the bilinear surface through a point grid
// (knot spacing, skipped rows, closure and planarity), the translational
// surface of two curves (also rational ones whose first weight is not 1),
// and the length interpolation of cross-boundary tangent fields.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/patches.h"
#include "tests/support/op_fixtures.hpp"
#include "tests/support/leak_check.hpp"

namespace {

using opfix::Curve;

class Patches : public testsupport::LeakCheck {};

// Owns an order 2 by 2 surface sized for a rows of b points. The destructor frees it, so a failed
// ASSERT, which returns early, does not leak it.
struct Grid {
    bspline_surface *s = nullptr;
    Grid(int a, int b) {
        bs_long rc = RC_OK;
        // Columns advance u and rows advance v, so b is passed before a: Grid g(3, 4) has 4 + 2 =
        // 6 u knots and 3 + 2 = 5 v knots.
        BSallocsf(2, 2, b, a, 0, 0, &s, &rc);
    }
    ~Grid() {
        bs_long rc = RC_OK;
        BSfreesf(&rc, s);
    }
};

// Evaluates the position only (derivative order 0). The status uses EXPECT because ASSERT cannot
// be used in a function that returns a value.
std::vector<double> sf_at(const bspline_surface *s, double u, double v) {
    std::vector<double> x(3);
    bs_long rc = RC_OK;
    BSsfeval(s, u, v, 0, x.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    return x;
}

// ---- bilinear surfaces ---------------------------------------------------------

TEST_F(Patches, BilinearPatchThroughItsCorners) {
    const std::vector<double> pts = {0, 0, 0, 2, 0, 1, 0, 3, 2, 2, 3, -1};
    for (bs_short uniform : {0, 1}) {
        Grid g(2, 2);
        bs_long rc = 99;
        BSlinintsf(2, 2, pts.data(), uniform, 0, 0, g.s, &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.s->u_knots[k], k < 2 ? 0.0 : 1.0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.s->v_knots[k], k < 2 ? 0.0 : 1.0);
        // Same order as pts: u changes fastest, so corner k is compared with the point starting at
        // pts[3 * k].
        const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(opfix::dist(sf_at(g.s, uv[k][0], uv[k][1]), &pts[3 * k]), 1e-15);
        // the centre is the mean of the corners
        const auto c = sf_at(g.s, 0.5, 0.5);
        // The z values 0, 1, 2 and -1 average to 0.5; x and y average to 4 / 4 and 6 / 4.
        EXPECT_NEAR(c[0], 1.0, 1e-15);
        EXPECT_NEAR(c[1], 1.5, 1e-15);
        EXPECT_NEAR(c[2], 0.5, 1e-15);
        // The flag is the inverse of the argument, even here, where a 2 x 2 grid has no interior
        // knot and both spacings give the same knots.
        EXPECT_EQ(g.s->u_non_uniform, uniform ? 0 : 1);
        EXPECT_EQ(g.s->pos_orient, 1);
    }
}

TEST_F(Patches, KnotSpacingOfBilinearSurfaces) {
    // 3 rows of 4 points; row spacing along x 0, 1, 3, 6 (lengths 1, 2, 3)
    // in rows 0 and 2; row 1 collapsed to one point; columns of lengths 1, 3
    std::vector<double> pts;
    const double xs[4] = {0, 1, 3, 6}, ys[3] = {0, 1, 4};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // The middle row sits at (5, 5, 0) throughout. Its length is zero, so it has no chord
            // ratios to contribute to the u knots.
            pts.push_back(r == 1 ? 5.0 : xs[c]);
            pts.push_back(r == 1 ? 5.0 : ys[r]);
            pts.push_back(0);
        }
    Grid g(3, 4);
    bs_long rc = 99;
    // The last two switches request the closure test and the planarity test; only planarity is
    // requested here.
    BSlinintsf(3, 4, pts.data(), 0, 0, 1, g.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Interior knots are the accumulated chord length over the row's total: 1 / 6 and (1 + 2) / 6.
    // The collapsed row must not shift them.
    const double u_expect[6] = {0, 0, 1.0 / 6, 0.5, 1, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(g.s->u_knots[k], u_expect[k], 1e-15) << k;
    EXPECT_EQ(g.s->planar, 1);
    // uniform spacing adds the step
    BSlinintsf(3, 4, pts.data(), 1, 0, 0, g.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double h = 1.0 / 3;
    EXPECT_EQ(g.s->u_knots[2], h);
    EXPECT_EQ(g.s->u_knots[3], h + h);
    EXPECT_EQ(g.s->v_knots[2], 0.5);
    // The same surface was marked planar by the first call, so a 0 here shows that the second call
    // wrote the flag instead of leaving the old value.
    EXPECT_EQ(g.s->planar, 0); // not tested: cleared
}

TEST_F(Patches, GridWithoutLengthFallsBackToUniformKnots) {
    const std::vector<double> pts(3 * 6, 1.0); // every point the same
    Grid g(2, 3);
    bs_long rc = 99;
    // Chord spacing is requested although every row has length zero; dividing by that total would
    // put NaN in the knots, which the finiteness loop would catch.
    BSlinintsf(2, 3, pts.data(), 0, 0, 0, g.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(g.s->u_knots[2], 0.5);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isfinite(g.s->u_knots[k]));
}

TEST_F(Patches, ClosedGridAndBadGrids) {
    // a ring of 5 points per row, first = last: closed in u
    std::vector<double> pts;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            // The remainder gives column 4 the angle of column 0, so first and last points are
            // identical. Using the angle 2 * pi would leave a rounding error in the sine.
            const double a = 2 * M_PI * (c % 4) / 4;
            pts.insert(pts.end(), {std::cos(a), std::sin(a), (double)r});
        }
    Grid g(2, 5);
    bs_long rc = 99;
    BSlinintsf(2, 5, pts.data(), 0, 1, 1, g.s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(g.s->u_phy_closed, 1);
    EXPECT_EQ(g.s->v_phy_closed, 0);
    // The two rings lie at z = 0 and z = 1, so no single plane holds them; for the same reason v
    // stays open.
    EXPECT_EQ(g.s->planar, 0);
    // A direction needs at least two points. The second call asks for uniform knots, showing that
    // the refusal does not depend on chord lengths.
    BSlinintsf(1, 5, pts.data(), 0, 0, 0, g.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSlinintsf(2, 1, pts.data(), 1, 0, 0, g.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // The counts are valid again, so the NaN in the second point's y is what gets the grid
    // refused.
    pts[4] = NAN;
    BSlinintsf(2, 5, pts.data(), 0, 0, 0, g.s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(VStest_trace_name(VStest_trace_count() - 1), std::string("BSlinintsf"));
}

// ---- translational surfaces ----------------------------------------------------

TEST_F(Patches, TranslationalSurfaceIsTheSumOfItsCurves) {
    const double r = std::sqrt(0.5);
    Curve line(2, {0, 0, 0, 0, 0, 2}, {0, 0, 1, 1});
    Curve cubic(4, {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    // quarter circles whose first weight is not 1 (weights scaled by 2 and 3)
    Curve arc2(3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {2, 2 * r, 2});
    // A quarter circle of radius 1 about (1, 1, 1) in the plane x = 1. A common factor on all
    // weights leaves the shape unchanged, and a start away from the origin makes the subtraction
    // of b(0) matter.
    Curve arc3(3, {1, 0, 1, 1, 0, 2, 1, 1, 2}, {0, 0, 0, 1, 1, 1}, {3, 3 * r, 3});
    // Covers neither curve rational, either one alone, and both; one rational curve is enough to
    // make the surface rational.
    struct Case {
        const Curve *a, *b;
        bool rational;
    } cases[] = {
        {&cubic, &line, false}, {&arc2, &line, true}, {&cubic, &arc3, true}, {&arc2, &arc3, true}};
    for (const auto &cs : cases) {
        bspline_surface *s = nullptr;
        bs_long rc = 99;
        BSsfbsumcvs(cs.a->cv, cs.b->cv, &s, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(s->rational != 0, cs.rational);
        // The surface is a(u) + b(v) - b(0), so its v = 0 edge is curve a itself. For arc2 and
        // arc3 at (1, 1): (0, 1, 0) + (1, 1, 2) - (1, 0, 1) = (0, 2, 1).
        const auto q0 = opfix::at(cs.b->cv, 0.0);
        for (double u : {0.0, 0.3, 0.8, 1.0})
            for (double v : {0.0, 0.25, 0.6, 1.0}) {
                const auto p = sf_at(s, u, v), a = opfix::at(cs.a->cv, u),
                           b = opfix::at(cs.b->cv, v);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], a[c] + b[c] - q0[c], 1e-14);
            }
        // The routine allocates the surface and the caller must free it, once per case.
        BSfreesf(&rc, s);
    }
}

TEST_F(Patches, TranslationalSurfaceFlagsAndErrors) {
    Curve a(2, {0, 0, 0, 1, 0, 0}, {0, 0, 1, 1}), b(2, {0, 0, 0, 0, 1, 0}, {0, 0, 1, 1});
    bspline_surface *s = nullptr;
    bs_long rc = 99;
    BSsfbsumcvs(a.cv, b.cv, &s, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(s->planar, 1);
    EXPECT_EQ(s->rational, 0);
    BSfreesf(&rc, s);
    BSsfbsumcvs(a.cv, nullptr, &s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(s, nullptr);
    Curve arc(3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {2, 1, 2});
    // Refuses the first, second and third allocation in turn. A call that needs fewer than n
    // allocations succeeds, so both outcomes are accepted, but a failure must hand back a null
    // surface.
    for (bs_long n = 1; n <= 3; ++n) {
        VStest_fail_nth_alloc(n);
        BSsfbsumcvs(arc.cv, arc.cv, &s, &rc);
        // Disarmed straight after the call, so that the refusal cannot hit a later allocation.
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK)
            BSfreesf(&rc, s);
        else
            EXPECT_EQ(s, nullptr);
    }
}

// ---- tangent field lengths ------------------------------------------------------

TEST_F(Patches, InteriorTangentLengthsInterpolateTheEnds) {
    // Four poles, matching the four vectors in each row field; v has two, matching the column
    // fields.
    Curve u(3, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {0, 0, 0, 0.5, 1, 1, 1});
    Curve v(2, {0, 0, 0, 0, 1, 0}, {0, 0, 1, 1});
    bspline_curve *uc[2] = {u.cv, u.cv}, *vc[2] = {v.cv, v.cv};
    struct Case {
        // The second set starts at 1 and spans 2, yet has the same relative positions 0.25 and 0.5
        // as the first, so it catches code that uses t without subtracting the start or dividing
        // by the range.
        std::vector<double> t; // parameters of the row fields
        bs_short fixed;
    } cases[] = {{{0, 0.25, 0.5, 1}, 0}, {{1, 1.5, 2, 3}, 0}, {{0, 0.25, 0.5, 1}, 1}};
    for (const auto &cs : cases) {
        // ends of lengths 2 and 6, interior vectors of other lengths
        std::vector<double> r0 = {2, 0, 0, 0, 5, 0, 0, 0, 0.1, 0, 6, 0};
        std::vector<double> r1 = r0, c0 = {0, 0, 1, 0, 0, 3}, c1 = c0;
        std::vector<double> o0(12), o1(12), p0(6), p1(6);
        const double *rin[2] = {r0.data(), r1.data()}, *cin[2] = {c0.data(), c1.data()};
        double *rout[2] = {o0.data(), o1.data()}, *cout[2] = {p0.data(), p1.data()};
        // Only the first row field can be fixed, so one call shows a copied field beside an
        // adjusted one.
        const bs_short rf[2] = {cs.fixed, 0}, cf[2] = {0, 0};
        const double vt[2] = {0, 1};
        bs_long rc = 99;
        BSfx4cvtlen(uc, vc, nullptr, nullptr, cs.t.data(), vt, rin, cin, nullptr, nullptr, rf, cf,
                    rout, cout, nullptr, nullptr, &rc);
        ASSERT_EQ(rc, RC_OK);
        for (const double *out : {o0.data(), o1.data()}) {
            const bool copy = cs.fixed && out == o0.data();
            if (copy) {
                EXPECT_EQ(std::vector<double>(out, out + 12), r0);
                continue;
            }
            const double range = cs.t[3] - cs.t[0];
            // Lengths run linearly from 2 to 6. At t = 1.5 in the second case, 2 + 4 * 0.5 / 2 = 3
            // replaces the input length 5; the next vector goes from 0.1 to 4.
            const double len1 = 2 + 4 * (cs.t[1] - cs.t[0]) / range;
            const double len2 = 2 + 4 * (cs.t[2] - cs.t[0]) / range;
            EXPECT_NEAR(out[4], len1, 1e-14); // direction (0, 1, 0) kept
            EXPECT_NEAR(out[8], len2, 1e-14); // direction (0, 0, 1) kept
            EXPECT_EQ(out[0], 2.0);
            EXPECT_EQ(out[10], 6.0);
        }
        // two-entry column fields are copied
        EXPECT_EQ(p0, c0);
    }
}

TEST_F(Patches, TangentFieldsInPlaceAndZeroVectors) {
    Curve u(3, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0, 0, 1, 1, 1});
    bspline_curve *uc[2] = {u.cv, u.cv};
    std::vector<double> f0 = {0, 0, 0, 3, 4, 0, 1, 0, 0}, f1 = f0, c = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const double t[3] = {0, 0.5, 1};
    const double *rin[2] = {f0.data(), f1.data()}, *cin[2] = {c.data(), c.data()};
    // Outputs alias inputs, and both columns share one array. That array stays unchanged because
    // its vectors all have length 1, as do the lengths interpolated between its ends.
    double *rout[2] = {f0.data(), f1.data()}, *cout[2] = {c.data(), c.data()};
    const bs_short fixed[2] = {0, 0};
    bs_long rc = 99;
    BSfx4cvtlen(uc, uc, nullptr, nullptr, t, t, rin, cin, nullptr, nullptr, fixed, fixed, rout,
                cout, nullptr, nullptr, &rc);
    ASSERT_EQ(rc, RC_OK);
    // zero start vector: the interior length is half of the end's
    EXPECT_NEAR(f0[3], 0.3, 1e-15);
    // The direction (3, 4, 0) / 5 times the length 0 + 1 * 0.5 gives (0.3, 0.4, 0).
    EXPECT_NEAR(f0[4], 0.4, 1e-15);
    // A zero vector at an end only supplies a length, but an interior one has no direction to
    // scale to the required length 1, so the call fails.
    std::vector<double> z = {1, 0, 0, 0, 0, 0, 1, 0, 0};
    const double *zin[2] = {z.data(), z.data()};
    double *zout[2] = {z.data(), z.data()};
    BSfx4cvtlen(uc, uc, nullptr, nullptr, t, t, zin, cin, nullptr, nullptr, fixed, fixed, zout,
                cout, nullptr, nullptr, &rc);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    EXPECT_EQ(VStest_trace_name(VStest_trace_count() - 1), std::string("BSfx4cvtlen"));
}

} // namespace
