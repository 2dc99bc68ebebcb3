// The chord-height sample grid with the sampler's options given: points on
// a quarter cylinder of radius 2 and height 3, the sagitta between
// neighbouring u samples within chord_height_tol, the minimum count option,
// allocation failures and bad arguments.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/fitting/surface_refit.h"
#include "tests/support/leak_check.hpp"
#include "tests/support/test_surfaces.hpp"

namespace {

class ChordGridOptions : public testsupport::LeakCheck {};

struct Grid {
    bs_long nu = -1, nv = -1;
    double *u = nullptr, *v = nullptr, *p = nullptr;
    ~Grid() {
        BSdbgfree(u);
        BSdbgfree(v);
        BSdbgfree(p);
    }
};

TEST_F(ChordGridOptions, CylinderGridFollowsTheArcWithinTheChordHeight) {
    testsurf::Surface s = testsurf::cylinder();
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    for (bs_long min_count : {0, 7}) {
        Grid g;
        bs_long rc = 99;
        BSchtptstso(s.s, 0, 0, min_count, 0, 0, 0, 0, 0.0, &g.nu, &g.u, &g.nv, &g.v, &g.p, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_GE(g.nu, 2);
        ASSERT_GE(g.nv, min_count < 2 ? 2 : min_count);
        EXPECT_EQ(g.u[0], 0.0);
        EXPECT_EQ(g.u[g.nu - 1], 1.0);
        for (bs_long j = 0; j < g.nv; ++j)
            for (bs_long i = 0; i < g.nu; ++i) {
                const double *q = g.p + 3 * (j * g.nu + i);
                EXPECT_NEAR(std::hypot(q[0], q[1]), 2.0, 1e-13);
                EXPECT_NEAR(q[2], 3 * g.v[j], 1e-13);
            }
        // Sagitta of the circular arc between neighbouring samples: r (1 -
        // cos(theta / 2)).
        for (bs_long i = 0; i + 1 < g.nu; ++i) {
            const double *a = g.p + 3 * i, *b = g.p + 3 * (i + 1);
            const double theta = std::fabs(std::atan2(b[1], b[0]) - std::atan2(a[1], a[0]));
            EXPECT_LE(2 * (1 - std::cos(theta / 2)), tol * (1 + 1e-9)) << i;
        }
    }
}

TEST_F(ChordGridOptions, FailuresLeaveNothingBehind) {
    testsurf::Surface s = testsurf::cylinder();
    for (bs_long n = 1; n < 12; ++n) {
        Grid g;
        bs_long rc = 99;
        VStest_fail_nth_alloc(n);
        BSchtptstso(s.s, 0, 0, 1, 0, 0, 0, 0, 0.0, &g.nu, &g.u, &g.nv, &g.v, &g.p, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_OK || rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << n << " " << rc;
        if (rc != RC_OK) {
            g.u = g.v = g.p = nullptr; // nothing handed back on failure
        }
    }
    Grid g;
    bs_long rc = 99;
    BSchtptstso(s.s, 0, 0, 1, 0, 0, 0, 0, 0.0, nullptr, &g.u, &g.nv, &g.v, &g.p, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSchtptstso(nullptr, 0, 0, 1, 0, 0, 0, 0, 0.0, &g.nu, &g.u, &g.nv, &g.v, &g.p, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
