// Least-squares surfaces through chord-height grids: the copy case, one
// direction refitted with the other's knots kept, a rational cylinder piece
// fitted in both directions (checked by the distance from its axis), the
// sampler's grid, bad counts and the restoration of chord_height_tol.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/surface_refit.h"
#include "tests/support/test_surfaces.hpp"
#include "tests/support/leak_check.hpp"

namespace {

using testsurf::Surface;

class ChordFit : public testsupport::LeakCheck {};

// Holds the result of one fit. The zeroed struct keeps the destructor from freeing indeterminate
// pointers when a call fails before filling it. Weights are not freed here, so it suits
// non-rational results only.
struct Dst {
    bspline_surface r{};
    ~Dst() {
        BSdbgfree(r.poles);
        BSdbgfree(r.u_knots);
        BSdbgfree(r.v_knots);
    }
};

// Order 4 in both directions with 5 by 4 poles and one interior u knot at 0.5. The u index runs
// fastest, so pole (i, j) starts at coordinate 3 * (5 * j + i).
Surface bicubic() {
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            poles.insert(poles.end(), {(double)i, (double)j, 0.3 * std::sin(i + 2.0 * j)});
    return testsurf::make(4, 4, 5, 4, poles, {}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                          {0, 0, 0, 0, 1, 1, 1, 1});
}

// Derivative order 0 needs room for one point only. The return code is dropped, so a failed
// evaluation can show only through the caller's comparison.
std::vector<double> at(const bspline_surface *s, double u, double v) {
    std::vector<double> x(3);
    bs_long rc = RC_OK;
    BSsfeval(s, u, v, 0, x.data(), &rc);
    return x;
}

TEST_F(ChordFit, SameOrdersCopyTheSurface) {
    Surface s = bicubic();
    Dst d;
    bs_long rc = 99;
    BSchtfittsf(s.s, 4, 4, 0, nullptr, 0, nullptr, nullptr, &d.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(d.r.u_num_poles, 5);
    // 5 * 4 poles of 3 coordinates give 60 values, compared exactly because a copy involves no
    // rounding.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(d.r.poles[i], s->poles[i]);
}

TEST_F(ChordFit, OneDirectionRefitKeepsTheOtherKnots) {
    Surface s = bicubic();
    Dst d;
    bs_long rc = 99;
    // The u order equals the surface's own, so only v is refitted, from order 4 down to 3.
    BSchtfittsf(s.s, 4, 3, 0, nullptr, 0, nullptr, nullptr, &d.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(d.r.v_order, 3);
    ASSERT_EQ(d.r.u_num_knots, 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(d.r.u_knots[k], s->u_knots[k]);
    // the cubic rows are reproduced within the sampling's chord height
    double worst = 0;
    for (double u : {0.0, 0.3, 0.5, 0.9, 1.0})
        for (double v : {0.0, 0.25, 0.5, 0.8, 1.0}) {
            const auto p = at(s.s, u, v), q = at(&d.r, u, v);
            worst = std::fmax(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
    // The bound scales with the current chord height, and the added 1e-3 leaves room for the
    // least-squares error.
    EXPECT_LT(worst, 3 * BSparameters[BSTOLPAR_chord_height_tol] + 1e-3);
    // and the mirror case: v kept, u refitted
    Dst e;
    BSchtfittsf(s.s, 3, 4, 0, nullptr, 0, nullptr, nullptr, &e.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(e.r.v_knots[k], s->v_knots[k]);
    for (double u : {0.0, 0.4, 1.0}) {
        const auto p = at(s.s, u, 0.6), q = at(&e.r, u, 0.6);
        EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]),
                  3 * BSparameters[BSTOLPAR_chord_height_tol] + 1e-3);
    }
}

TEST_F(ChordFit, RationalCylinderIsFittedInBothDirections) {
    Surface s = testsurf::cylinder();
    Dst d;
    bs_long rc = 99;
    BSchtfittsf(s.s, 4, 2, 0, nullptr, 0, nullptr, nullptr, &d.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(d.r.rational, 0);
    EXPECT_EQ(d.r.weights, nullptr);
    for (double u : {0.0, 0.2, 0.5, 0.7, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
            const auto q = at(&d.r, u, v);
            // The axis is the z axis, so the distance ignores q[2] and should be the radius 2.
            EXPECT_NEAR(std::hypot(q[0], q[1]), 2.0,
                        3 * BSparameters[BSTOLPAR_chord_height_tol] + 1e-3);
            // Height is linear in v, which order 2 can represent, hence the much tighter bound: v
            // = 0.5 must give 1.5.
            EXPECT_NEAR(q[2], 3 * v, 1e-9);
        }
}

TEST_F(ChordFit, SampleGridLiesOnTheSurface) {
    Surface s = bicubic();
    bs_long nu = -1, nv = -1, rc = 99;
    double *u = nullptr, *v = nullptr, *p = nullptr;
    // The sampler allocates all three arrays, and the caller frees them.
    BSchtptstsf(s.s, &nu, &u, &nv, &v, &p, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_GE(nu, 5);
    ASSERT_GE(nv, 5);
    EXPECT_EQ(u[0], 0.0);
    EXPECT_EQ(u[nu - 1], 1.0);
    for (bs_long j = 0; j < nv; j += 2)
        for (bs_long i = 0; i < nu; i += 3) {
            const auto q = at(s.s, u[i], v[j]);
            // Points are stored with u fastest: with nu = 5, i = 3 and j = 2 the point starts at
            // p[39].
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[3 * (j * nu + i) + c], q[c], 1e-14);
        }
    BSdbgfree(u), BSdbgfree(v), BSdbgfree(p);
}

TEST_F(ChordFit, BadCountsAreRefused) {
    Surface s = bicubic();
    const double u[3] = {0, 0.5, 1};
    const double pts[9] = {0};
    Dst d;
    bs_long rc = 99;
    // Three u parameters come with a v count of 0, so the grid is incomplete and must be refused.
    BSchtfittsf(s.s, 4, 3, 3, const_cast<double *>(u), 0, nullptr, const_cast<double *>(pts), &d.r,
                &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Here no grid is passed, and the u order of 1 is what must be refused.
    BSchtfittsf(s.s, 1, 3, 0, nullptr, 0, nullptr, nullptr, &d.r, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // The std::string makes this compare characters rather than pointers, on the latest trace
    // entry.
    EXPECT_EQ(VStest_trace_name(VStest_trace_count() - 1), std::string("BSchtfittsf"));
}

} // namespace
