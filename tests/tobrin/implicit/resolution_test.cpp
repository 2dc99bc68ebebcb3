// Resolution of implicit curves into branches: every branch point must
// satisfy F = 0, open branches run from border to border, and the counts
// follow from the curves' geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "resolution_testing.hpp"

namespace {

using rt::Result;
using rt::Vec;

// Only one coordinate has to be within 1e-9 of -1 or 1. The other is not tested here, so a point
// outside the square on the line of a side would pass as well; check_branches bounds both
// coordinates.
bool on_border(double u, double v) {
    const double e = 1e-9;
    return std::fabs(std::fabs(u) - 1) < e || std::fabs(std::fabs(v) - 1) < e;
}

// Checks every branch against the equation; returns the number of points.
void check_branches(const char *name, bs_long du, bs_long dv, const Vec &can, const Result &r,
                    double tol) {
    // Blocks lie back to back in coef_pool with no offset table, so blk must move past each block
    // by that block's own size before the next branch is read.
    const double *blk = r.s->coef_pool;
    for (bs_long k = 0; k < r.s->num_branches; ++k) {
        const bs_long n = r.s->degrees[k], code = r.s->rationals[k];
        // The 17 samples step t by 1/8 from -1 to 1, and both ends are hit exactly.
        for (int i = 0; i <= 16; ++i) {
            const double t = -1.0 + i / 8.0;
            double u, v;
            rt::block_at(n, code, blk, t, &u, &v);
            // The value comes from the power array the caller built, not from data the resolver
            // returned, and the tolerance is absolute.
            EXPECT_NEAR(rt::horn(du, dv, can, u, v), 0.0, tol)
                << name << " branch " << k << " t " << t;
            EXPECT_LE(std::fabs(u), 1.0 + 1e-9) << name;
            EXPECT_LE(std::fabs(v), 1.0 + 1e-9) << name;
        }
        double u, v;
        rt::block_at(n, code, blk, -1.0, &u, &v);
        // Parameter -1 must give the stored start and 1 the stored end. Both arrays hold u, v
        // pairs, so branch k sits at 2k and 2k + 1.
        EXPECT_NEAR(u, r.s->starts[2 * k], 1e-6) << name << " start of branch " << k;
        EXPECT_NEAR(v, r.s->starts[2 * k + 1], 1e-6) << name << " start of branch " << k;
        rt::block_at(n, code, blk, 1.0, &u, &v);
        EXPECT_NEAR(u, r.s->ends[2 * k], 1e-6) << name << " end of branch " << k;
        EXPECT_NEAR(v, r.s->ends[2 * k + 1], 1e-6) << name << " end of branch " << k;
        // The row count depends on the rational code and has to agree with rt::block_at: two rows
        // for code 0, three for 1 and 2, four for 3. A block of degree 3 and code 2 takes 3 * 4 =
        // 12 values. A wrong step would make every later branch read foreign coefficients.
        blk += (code == 0 ? 2 : code <= 2 ? 3 : 4) * (n + 1);
    }
}

TEST(Resolution, BranchesSatisfyTheEquation) {
    struct Case {
        const char *name;
        bs_long du, dv;
        Vec can;
        bs_long branches;
        bs_long open; // branches whose ends lie on the border
        double tol;   // on |F| at the branch points
    };
    const Vec lines = rt::mul_can(1, 0, {-0.2, 1}, 0, 1, {0.3, 1}); // (u - 0.2)(v + 0.3)
    // The first factor is u^2 + v + 1, which within the square vanishes only at (0, -1); the
    // second is v - 0.5. The result is one isolated point and one line.
    const Vec touch = rt::mul_can(2, 1, {1, 0, 1, 1, 0, 0}, 0, 1, {-0.5, 1});
    // The circle of radius 1.2 misses the corners, which are 1.414 from the centre, but cuts each
    // side twice, so four arcs remain. The single line is v = 0.2 + 0.5u, running from v = -0.3 to
    // 0.7. The vertical pair is u^2 = 0.25 with degree 0 in v.
    const Case cases[] = {
        {"circle across all sides", 2, 2, rt::circle_can(0, 0, 1.2), 4, 4, 1e-6},
        {"line", 1, 1, {0.2, 0.5, -1, 0}, 1, 1, 1e-12},
        {"two crossing lines", 1, 1, lines, 2, 2, 1e-12},
        {"isolated touching point and a line", 2, 2, touch, 2, 1, 1e-9},
        {"two vertical lines", 2, 0, {-0.25, 0, 1}, 2, 2, 1e-12},
    };
    for (const Case &c : cases) {
        Result r;
        BSreseuv(c.du, c.dv, c.can.data(), 1e-10, &r.s, &r.rc);
        ASSERT_EQ(r.rc, RC_OK) << c.name;
        ASSERT_NE(r.s, nullptr) << c.name;
        ASSERT_EQ(r.s->num_branches, c.branches) << c.name;
        check_branches(c.name, c.du, c.dv, c.can, r, c.tol);
        bs_long open = 0;
        // The degree test keeps isolated points out of the count: the touching point (0, -1) lies
        // on the border at both its ends, yet it is no open branch.
        for (bs_long k = 0; k < r.s->num_branches; ++k)
            if (on_border(r.s->starts[2 * k], r.s->starts[2 * k + 1]) &&
                on_border(r.s->ends[2 * k], r.s->ends[2 * k + 1]) && r.s->degrees[k] > 0)
                ++open;
        EXPECT_EQ(open, c.open) << c.name;
    }
}

TEST(Resolution, CircleArcsCoverTheCrossings) {
    // u^2 + v^2 = 1.44: four arcs, each from one side crossing to the next
    Result r;
    // The temporary coefficient vector lives until the end of the full statement, so its data
    // stays valid throughout the call.
    BSreseuv(2, 2, rt::circle_can(0, 0, 1.2).data(), 1e-10, &r.s, &r.rc);
    ASSERT_EQ(r.rc, RC_OK);
    ASSERT_EQ(r.s->num_branches, 4);
    // On a side one coordinate is 1 in magnitude, so the other is sqrt(1.44 - 1), about 0.663.
    const double s = std::sqrt(0.44);
    for (bs_long k = 0; k < 4; ++k) {
        EXPECT_EQ(r.s->kinds[k], BRANCH_LINKED);
        for (const double *p : {r.s->starts + 2 * k, r.s->ends + 2 * k}) {
            // Sorting the magnitudes makes the check independent of which side an end lies on and
            // of the direction and order of the arcs.
            const double a = std::fabs(p[0]), b = std::fabs(p[1]);
            EXPECT_NEAR(std::fmin(a, b), s, 1e-9);
            EXPECT_NEAR(std::fmax(a, b), 1.0, 1e-12);
        }
    }
}

TEST(Resolution, SpecialCounts) {
    {
        Result r; // no zero in the square
        // F = 1 + 0.1u is at least 0.9 on the square. An empty result is still a success, with a
        // record and allocated arrays.
        const Vec f = {1, 0.1, 0, 0};
        BSreseuv(1, 1, f.data(), 1e-10, &r.s, &r.rc);
        ASSERT_EQ(r.rc, RC_OK);
        EXPECT_EQ(r.s->num_branches, 0);
        EXPECT_NE(r.s->coef_pool, nullptr);
        EXPECT_NE(r.s->ends, nullptr);
    }
    {
        Result r; // identically zero
        // Both coefficients are far below the tolerance 1e-10, so F counts as zero everywhere. The
        // count -1 sets this apart from 0, which means no branch at all.
        const Vec f = {1e-14, 0, 0, 1e-14};
        BSreseuvl(1, 1, f.data(), 1e-10, &r.s, &r.rc);
        ASSERT_EQ(r.rc, RC_OK);
        EXPECT_EQ(r.s->num_branches, -1);
    }
    {
        Result r; // (v + 1)(u - 0.3): the side v = -1 first, then u = 0.3
        const Vec f = rt::mul_can(0, 1, {1, 1}, 1, 0, {-0.3, 1});
        BSreseuv(1, 1, f.data(), 1e-10, &r.s, &r.rc);
        ASSERT_EQ(r.rc, RC_OK);
        ASSERT_EQ(r.s->num_branches, 2);
        // Degree 1 with two rows: u = 0 + 1 * t and v = -1 + 0 * t. The side is compared exactly,
        // without tolerance.
        const double line[4] = {0, 1, -1, 0};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r.s->coef_pool[k], line[k]);
        EXPECT_EQ(r.s->starts[0], -1.0);
        EXPECT_EQ(r.s->starts[1], -1.0);
        EXPECT_EQ(r.s->ends[0], 1.0);
        EXPECT_EQ(r.s->kinds[0], BRANCH_PLAIN);
        // The first block holds 2 * 2 values, so index 4 is the constant term of u in the second
        // one.
        EXPECT_NEAR(r.s->coef_pool[4], 0.3, 1e-12); // u = 0.3
    }
}

TEST(Resolution, BadInputAndMemoryFailures) {
    Result r;
    const Vec f = {0.2, 0.5, -1, 0};
    BSreseuvl(1, 1, nullptr, 1e-10, &r.s, &r.rc);
    EXPECT_EQ(r.rc, RC_INVALID);
    const Vec nan = {0.2, NAN, -1, 0};
    BSreseuvl(1, 1, nan.data(), 1e-10, &r.s, &r.rc);
    EXPECT_EQ(r.rc, RC_INVALID);
    const Vec can = rt::circle_can(0, 0, 1.2);
    // Each round makes a later allocation fail. Once n exceeds the number of allocations the call
    // simply succeeds, which the loop accepts.
    for (bs_long n = 1; n <= 40; ++n) {
        const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
        {
            Result q;
            VStest_fail_nth_alloc(n);
            BSreseuv(2, 2, can.data(), 1e-10, &q.s, &q.rc);
            // Failure injection is switched off before anything else can allocate, and q leaves
            // its scope before the live counts are compared, so a successful result is not
            // mistaken for a leak.
            VStest_fail_nth_alloc(0);
            if (q.rc != RC_OK) {
                EXPECT_TRUE(q.rc == RC_NO_MEMORY || q.rc == RC_NO_SCRATCH) << n << " " << q.rc;
            }
        }
        EXPECT_EQ(VStest_live_owned(), owned) << n;
        EXPECT_EQ(VStest_live_scratch(), scratch) << n;
    }
}

} // namespace

namespace {

TEST(QuadraticInV, CommonFactorOfTheRows) {
    // (u^2 + 2)(v^2 - u^3 + 0.1): the factor without real zero is removed
    const Vec can = rt::mul_can(2, 0, {2, 0, 1}, 3, 2, {0.1, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0});
    const Vec F = rt::lgd(5, 2, can);
    bs_long kind = -1, degs[2] = {0, 0}, rc = RC_OK;
    Vec out(36, 0.0);
    BSdeceuvl2(5, F.data(), 1e-10, &kind, degs, out.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(degs[0], 3);
    // the reduced equation vanishes where v^2 = u^3 - 0.1
    for (double u : {0.6, 0.8, 1.0}) {
        // At each chosen u the cube exceeds 0.1, so the root is real; for u = 0.6 it is
        // sqrt(0.116), about 0.341.
        const double v = std::sqrt(u * u * u - 0.1);
        double val = 0.0, ref = 0.0;
        BShornlgd2(3, 2, out.data(), u, v, &val);
        // The reduced equation is fixed only up to a constant factor, so its value is divided by
        // the one at v = 0, which is not zero at these u.
        BShornlgd2(3, 2, out.data(), u, 0.0, &ref);
        EXPECT_NEAR(val / ref, 0.0, 1e-9) << u;
    }
    // (u - 0.5)(v^2 - 0.25): the factor vanishes at u = 0.5 in the square
    const Vec G = rt::lgd(2, 2, rt::mul_can(1, 0, {-0.5, 1}, 1, 2, {-0.25, 0, 0, 0, 1, 0}));
    Vec out2(18);
    // Dividing out u - 0.5 would lose the zero line u = 0.5 inside the square, so the call has to
    // report this instead of returning RC_OK.
    BSdeceuvl2(2, G.data(), 1e-10, &kind, degs, out2.data(), &rc);
    EXPECT_EQ(rc, RC_IMPRECISE);
}

TEST(CrossingBranch, ExplicitGraphOfALinearRestriction) {
    // F = v (1.5 + u) + u (0.2 + u): restricted equation linear in v with a
    // non-constant B, so the branch is rational (code 2)
    const Vec can = {0, 0.2, 1, 1.5, 1, 0};
    rt::Vec f = rt::lgd(2, 1, can);
    // Only the function itself is supplied; the five derivative entries are null, so this case
    // relies on the linear path not reading them.
    derivative_table t{f.data(), nullptr, nullptr, nullptr, nullptr, nullptr};
    double dummy[2] = {0, 0};
    crossing_lists cl{0, 0, dummy, dummy};
    // from u = -1 (v = -0.2/0.5 (-1)(-0.8) ...): v(u) = -u (0.2 + u) / (1.5 + u)
    auto vof = [](double u) { return -u * (0.2 + u) / (1.5 + u); };
    const uv_rect box{-1, 1, -1, 1};
    bs_long deg = 0, code = -1, rc = RC_OK;
    double *blk = nullptr;
    BSeuvcrsbnd(2, 1, 1, &box, -1.0, vof(-1.0), 1.0, vof(1.0), &t, &cl, 1e-12, &deg, &code, &blk,
                &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(code, 2);
    // Steps of 0.25 are exact in binary, so s reaches 1 itself. The denominator 1.5 + u stays
    // between 0.5 and 2.5, so the graph has no pole on the way.
    for (double s = -1; s <= 1.0001; s += 0.25) {
        double u, v;
        rt::block_at(deg, code, blk, s, &u, &v);
        EXPECT_NEAR(v, vof(u), 1e-12) << s;
        EXPECT_NEAR(u, s, 1e-12) << s; // u linear from u_s to u_e
    }
    // No Result owns this block, so the test has to free it by hand.
    BSdbgfree(blk);
}

} // namespace
