// Common roots, approximate GCDs, root snapping and root classification on
// polynomials built from known roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/legendre_builders.hpp"
#include "tobrin/tobrin.h"

namespace {

using lgdfix::can_from_roots;
using lgdfix::lgd_from_roots;
using Vec = std::vector<double>;

// One pair of polynomials given by their roots. common must be ascending, with repeats listed,
// because the returned roots are sorted and then compared with it index by index.
struct CommonCase {
    const char *name;
    Vec p_roots, q_roots, common;
};

TEST(CommonRootsUnivariate, KnownCommonRoots) {
    const std::vector<CommonCase> cases = {
        {"two shared", {0.3, -0.5, 0.8, 1.7}, {0.3, -0.5, -0.9}, {-0.5, 0.3}},
        {"none", {0.1, 0.2, 0.3}, {-0.1, -0.2}, {}},
        {"centre", {0.0}, {0.0}, {0.0}},
        {"at +1", {1.0, 0.2, -0.4}, {1.0, -0.6, 0.75}, {1.0}},
        {"on a split point once", {0.5, 0.1, -0.7, -0.9}, {0.5, 0.2, -0.8, 0.95}, {0.5}},
        {"lines", {0.25}, {0.25}, {0.25}},
        {"line and parabola", {-0.6}, {-0.6, 0.4}, {-0.6}},
        {"common double root", {0.3, 0.3}, {0.3, 0.3}, {0.3, 0.3}},
    };
    for (const CommonCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Vec p = lgd_from_roots(c.p_roots), q = lgd_from_roots(c.q_roots, 2.0);
        const bs_long m = (bs_long)p.size() - 1, n = (bs_long)q.size() - 1;
        // The larger degree bounds the number of common roots, and the 1 keeps the buffer from
        // ever being empty.
        Vec roots(std::max<bs_long>({m, n, 1}));
        bs_long count = 0, rc = RC_OK;
        BSpgcdlg1(m, p.data(), n, q.data(), 1e-10, &count, roots.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(count, (bs_long)c.common.size());
        std::sort(roots.begin(), roots.begin() + count);
        // Looser than the 1e-10 passed to the call because of the double root: a change of 1e-16
        // in the coefficients can move such a root by about the square root of that, 1e-8.
        for (bs_long k = 0; k < count; ++k) EXPECT_NEAR(roots[k], c.common[k], 1e-7);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// Both series zero must give -1, which keeps that case apart from the count 0 of two series
// without a common root.
TEST(CommonRootsUnivariate, NegligibleSeries) {
    const Vec zero = {0, 0, 0}, q = lgd_from_roots({0.2, -0.4});
    Vec roots(3);
    bs_long count = 0, rc = RC_OK;
    BSpgcdlg1(2, zero.data(), 2, zero.data(), 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(count, -1);
    // Zero is divisible by every polynomial, so both roots of q are common. They are compared
    // unsorted, which also checks that they come out in ascending order.
    BSpgcdlg1(2, zero.data(), 2, q.data(), 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(roots[0], -0.4, 1e-12);
    EXPECT_NEAR(roots[1], 0.2, 1e-12);
}

TEST(ApproximateGcd, LegendreAndPowerForms) {
    const Vec common = {0.3, -0.5};
    const Vec pr = {0.3, -0.5, 2.0}, qr = {0.3, -0.5, -3.0, 0.1};
    const Vec p = lgd_from_roots(pr), q = lgd_from_roots(qr, 0.5);
    Vec gcd(5);
    bs_long deg = -5, rc = RC_OK;
    BSpgcdpollg(3, p.data(), 4, q.data(), 1e-9, &deg, gcd.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(deg, 2);
    for (double r : common) {
        double v;
        BShornlgd(2, gcd.data(), r, &v);
        EXPECT_NEAR(v, 0.0, 1e-8);
    }
    const Vec cp = can_from_roots(pr), cq = can_from_roots(qr);
    Vec cg(5);
    BSpgcdpol1(3, cp.data(), 4, cq.data(), 1e-9, &deg, cg.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(deg, 2);
    for (double r : common) {
        double v;
        BShorncan(2, cg.data(), r, &v);
        EXPECT_NEAR(v, 0.0, 1e-8);
    }
    // Coprime, a constant, and both negligible.
    const Vec a = lgd_from_roots({0.1, 0.7}), b = lgd_from_roots({-0.2, 0.5}), k = {3};
    BSpgcdpollg(2, a.data(), 2, b.data(), 1e-9, &deg, gcd.data(), &rc);
    EXPECT_EQ(deg, 0);
    BSpgcdpollg(0, k.data(), 2, b.data(), 1e-9, &deg, gcd.data(), &rc);
    EXPECT_EQ(deg, 0);
    // The constant 3 gives exactly 1, so a GCD of degree 0 does not carry the scale of its input.
    EXPECT_EQ(gcd[0], 1.0);
    const Vec z = {0, 0};
    BSpgcdpollg(1, z.data(), 1, z.data(), 1e-9, &deg, gcd.data(), &rc);
    EXPECT_EQ(deg, -1);
}

// The index is 1-based; 0 means that no root was close enough, and then x must come back
// unchanged.
TEST(RootSnapping, WithinTheRoundingRadiusOnly) {
    const Vec c = can_from_roots({0.5, -0.25});
    const double roots[] = {0.5, -0.25};
    struct Case {
        double x;
        bs_long index;
        double out;
    };
    // Near 0.5 doubles are about 1.1e-16 apart, so 0.5 + 1e-15 is some nine steps away and snaps
    // to the root, while 0.5 + 1e-9 is millions of steps away and stays.
    for (const Case &k : {Case{0.5 + 1e-15, 1, 0.5}, Case{-0.25 - 2e-15, 2, -0.25},
                          Case{0.6, 0, 0.6}, Case{0.5 + 1e-9, 0, 0.5 + 1e-9}}) {
        double out;
        bs_long index = -1, rc = RC_OK;
        BSpoladjx(2, c.data(), 2, roots, k.x, &out, &index, &rc);
        EXPECT_EQ(index, k.index) << k.x;
        EXPECT_EQ(out, k.out);
    }
    // Equal distance: the first root wins.
    const double twins[] = {0.5, 0.5};
    double out;
    bs_long index, rc = RC_OK;
    BSpoladjx(2, c.data(), 2, twins, 0.5, &out, &index, &rc);
    EXPECT_EQ(index, 1);
}

// The run of two at -1 yields one entry in doubles and nothing in nm. The runs of one at 0 and
// three at 0.5 yield one inside entry each, and the single 1 is counted in np.
TEST(RootClassification, RunsAndEnds) {
    const double roots[] = {-1, -1, 0, 0.5, 0.5, 0.5, 1};
    double inside[7], doubles[7];
    bs_long ni, nm, np, nd, rc = RC_OK;
    BSrmdroots(7, roots, &ni, inside, &nm, &np, &nd, doubles, &rc);
    EXPECT_EQ(nd, 1);
    EXPECT_EQ(doubles[0], -1.0);
    ASSERT_EQ(ni, 2);
    EXPECT_EQ(inside[0], 0.0);
    EXPECT_EQ(inside[1], 0.5);
    EXPECT_EQ(np, 1);
    EXPECT_EQ(nm, 0);
}

} // namespace
