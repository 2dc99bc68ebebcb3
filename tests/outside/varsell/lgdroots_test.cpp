// Legendre kernels: roots of series built from known roots (simple,
// clustered, double), halving, deflation and conversions, checked against
// values of the series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/legendre_builders.hpp"

namespace {

using lgdfix::lgd_from_roots;
using Vec = std::vector<double>;

// The degree passed on is size - 1, so the vector must not be empty.
double lgd(const Vec &c, double x) {
    double v;
    BShornlgd((bs_long)c.size() - 1, c.data(), x, &v);
    return v;
}

// (t - x)^2 + y^2 times the series a.
Vec times_quadratic(const Vec &a, double x, double y) {
    Vec b = lgd_from_roots({x, x}, 1.0), out(a.size() + 2, 0.0);
    Vec t = a;
    for (int f = 0; f < 2; ++f) {
        // One pass multiplies by (t - x) using t * P_k = ((k + 1) * P_(k+1) + k * P_(k-1)) / (2k +
        // 1); for instance t * P_1 = (2 * P_2 + P_0) / 3. Two passes give the square and raise the
        // degree by two.
        Vec n(t.size() + 1, 0.0);
        for (size_t k = 0; k < t.size(); ++k) {
            n[k + 1] += t[k] * (k + 1.0) / (2.0 * k + 1.0);
            if (k > 0) n[k - 1] += t[k] * k / (2.0 * k + 1.0);
            n[k] -= x * t[k];
        }
        t = n;
    }
    // Adding y * y times the original series turns the double root at x into the complex pair x +
    // iy and x - iy. Only the lower entries change, because a is two shorter than t.
    for (size_t k = 0; k < a.size(); ++k) t[k] += y * y * a[k];
    (void)b;
    (void)out;
    return t;
}

// Condition of a simple root of a Legendre series, counting the rounding
// made while multiplying the factors out: |P_k| <= 1 on [-1, 1], so a
// coefficient perturbation of 1-norm e moves the root by about e / |p'|;
// the perturbation is bounded by n eps times the 1-norm of the series built
// from the absolute values (no cancellation), plus eps times its own norm.
double condition(const Vec &c, const Vec &abs_series, double r) {
    double n1 = 0;
    for (double v : c) n1 += std::fabs(v);
    double a1 = 0;
    for (double v : abs_series) a1 += std::fabs(v);
    // The slope is a central difference, which also works at the roots -1 and 1 because the
    // polynomial extends past the interval. At a double root the slope vanishes and the quotient
    // blows up, so this measure is for simple roots only.
    const double h = 1e-7;
    const double d = (lgd(c, r + h) - lgd(c, r - h)) / (2 * h);
    return (n1 + (double)c.size() * a1) / std::fabs(d);
}

// The degree of the series is the number of inside and outside roots plus two for each complex
// pair. Only the inside roots may be reported.
struct RootCase {
    const char *name;
    Vec inside;  // roots in [-1, 1] (each double root listed twice)
    Vec outside; // further roots, real (outside the interval)
    int complex_pairs;
};

TEST(LegendreRoots, KnownRootSetsWithinTheirCondition) {
    std::vector<RootCase> cases = {
        {"linear", {0.3}, {}, 0},
        {"three simple", {-0.8, 0.1, 0.6}, {}, 0},
        {"with outside roots", {-0.25, 0.5}, {1.5, -3}, 0},
        {"with complex pairs", {0.2, 0.7}, {}, 2},
        {"clustered", {0.4, 0.4 + 1e-3, 0.4 + 2e-3}, {2}, 0},
        {"at the ends", {-1, 1, 0}, {}, 0},
    };
    // The roots are the 20 zeros of the Chebyshev polynomial T_20, which crowd towards the ends of
    // the interval.
    RootCase deg20{"degree 20", {}, {}, 0};
    for (int k = 0; k < 20; ++k) deg20.inside.push_back(std::cos(M_PI * (k + 0.5) / 20));
    cases.push_back(deg20);
    // Ten real roots from -0.9 to 0.9 and 15 complex pairs make degree 10 + 30 = 40. The finder
    // must return the ten and ignore the rest.
    RootCase deg40{"degree 40 (10 inside)", {}, {}, 15};
    for (int k = 0; k < 10; ++k) deg40.inside.push_back(-0.9 + 0.2 * k);
    cases.push_back(deg40);
    double worst = 0;
    for (const RootCase &c : cases) {
        SCOPED_TRACE(c.name);
        Vec all = c.inside;
        all.insert(all.end(), c.outside.begin(), c.outside.end());
        Vec s = lgd_from_roots(all), absr;
        // Moving each root to -|r| makes all factors t + |r|, whose products have no negative
        // Legendre coefficients. This is the series without cancellation that condition() needs.
        for (double r : all) absr.push_back(-std::fabs(r));
        Vec sa = lgd_from_roots(absr);
        for (int p = 0; p < c.complex_pairs; ++p) {
            // The imaginary part starts at 0.3 and grows, so no pair comes near enough to the real
            // axis to look like a double root.
            const double x = -0.5 + 0.2 * p, y = 0.3 + 0.1 * p;
            s = times_quadratic(s, x, y);
            sa = times_quadratic(sa, -std::fabs(x), y);
        }
        const bs_long d = (bs_long)s.size() - 1;
        // The output needs room for d values, since as many roots as the degree may lie inside the
        // interval.
        Vec roots(d);
        bs_long count = 0, rc = RC_OK;
        BSfndrtlgd1(d, s.data(), 1e-14, &count, roots.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        Vec expect = c.inside;
        std::sort(expect.begin(), expect.end());
        ASSERT_EQ(count, (bs_long)expect.size());
        for (bs_long k = 0; k < count; ++k) {
            // The error is measured in units of rounding error times the root's condition, so one
            // limit of 1e3 serves both the easy linear case and the clustered roots, which are far
            // more sensitive. Roots are compared by position, so they must come back in ascending
            // order.
            const double ratio =
                std::fabs(roots[k] - expect[k]) / (DBL_EPSILON * condition(s, sa, expect[k]));
            worst = std::max(worst, ratio);
            EXPECT_LT(ratio, 1e3) << expect[k];
        }
    }
    RecordProperty("worst_error_over_eps_condition", std::to_string(worst));
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(LegendreRoots, DoubleRootsAreExactlyRepeated) {
    const std::vector<Vec> cases = {{0.3, 0.3}, {-0.5, -0.5, 0.25}, {0.1, 0.1, -0.6, -0.6, 0.9}};
    for (const Vec &r : cases) {
        const Vec s = lgd_from_roots(r);
        const bs_long d = (bs_long)s.size() - 1;
        Vec roots(d);
        bs_long count = 0, rc = RC_OK;
        BSfndrtlgd1(d, s.data(), 1e-12, &count, roots.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        Vec expect = r;
        std::sort(expect.begin(), expect.end());
        ASSERT_EQ(count, (bs_long)expect.size());
        // A coefficient error e moves a double root by about the square root of e. Rounding near
        // 1e-16 therefore already costs about 1e-8, which is why the limit is 1e-7 and much looser
        // than for simple roots.
        for (bs_long k = 0; k < count; ++k) EXPECT_NEAR(roots[k], expect[k], 1e-7);
        for (bs_long k = 0; k + 1 < count; ++k) {
            if (expect[k] == expect[k + 1]) {
                // The two copies must be the same double, not just close, so that callers can
                // recognise a double root by comparing neighbours.
                EXPECT_EQ(roots[k], roots[k + 1]);
            }
        }
    }
}

// A count of -1 means the series is zero within the tolerance, so every point would be a root:
// here the absolute values add up to 2.1e-13, below 1e-12. A count of 0 means there is no root.
// The starting value 7 shows that the count is really written.
TEST(LegendreRoots, NegligibleAndConstantSeries) {
    const Vec tiny = {1e-13, -1e-13, 1e-14}, constant = {2, 1e-16}, none = {1, 0, 1};
    Vec roots(3);
    bs_long count = 7, rc = RC_OK;
    BSfndrtlgd1(2, tiny.data(), 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(count, -1);
    BSfndrtlgd1(1, constant.data(), 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(count, 0);
    BSfndrtlgd1(2, none.data(), 1e-12, &count, roots.data(), &rc); // 1 + P2 > 0
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rc, RC_OK);
}

// Flag 0 means a root is ruled out, because |P_k| <= 1 lets the higher terms reach at most the sum
// of their absolute values. With tolerance 0.6 the bound is about 1.1, above the constant 1, so a
// root can no longer be excluded and the flag is 1.
TEST(LegendreKernels, BoxAndQuadraticRoots) {
    const Vec c = {1, 0.5, 1e-9, 1e-10};
    bs_short flag;
    BSboxlgd1(3, c.data(), 0.1, &flag);
    EXPECT_EQ(flag, 0); // 1 > 0.5 + 0.1
    BSboxlgd1(0, c.data(), 0.0, &flag);
    EXPECT_EQ(flag, 0); // nonzero constant
    BSboxlgd1(3, c.data(), 0.6, &flag);
    EXPECT_EQ(flag, 1);
    // (t - 0.2)^2 = t^2 - 0.4 t + 0.04: c2 = 2/3, c1 = -0.4, c0 = 0.04 + 1/3.
    const Vec sq = {0.04 + 1.0 / 3, -0.4, 2.0 / 3};
    bs_long k;
    double r[2];
    BSrtlgd2(sq.data(), 1e-12, &k, r);
    ASSERT_EQ(k, 2);
    EXPECT_EQ(r[0], r[1]);
    EXPECT_NEAR(r[0], 0.2, 1e-15);
    const Vec two = lgd_from_roots({-0.5, 0.75});
    BSrtlgd2(two.data(), 1e-12, &k, r);
    ASSERT_EQ(k, 2);
    EXPECT_NEAR(r[0], -0.5, 1e-15);
    EXPECT_NEAR(r[1], 0.75, 1e-15);
}

// Each half is stretched back to the full interval: t = -1 to 1 on the left half covers -1 to 0 of
// p, and on the right half 0 to 1.
TEST(LegendreKernels, HalvesAndDeflation) {
    const Vec p = lgd_from_roots({-0.9, -0.2, 0.35, 0.8}, 3.0);
    const bs_long d = 4;
    Vec left(5), right(5);
    bs_long rc = RC_OK;
    BShlfcpolgd(d, p.data(), left.data(), right.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (double t : {-1.0, -0.4, 0.0, 0.6, 1.0}) {
        EXPECT_NEAR(lgd(left, t), lgd(p, (t - 1) / 2), 1e-14);
        EXPECT_NEAR(lgd(right, t), lgd(p, (t + 1) / 2), 1e-14);
    }
    for (double a : {1.0, -1.0, 0.0, 0.35}) {
        const Vec q = lgd_from_roots({a, 0.5, -0.3}, 2.0);
        Vec c = q;
        if (a == 0.0) {
            BSlgddivx0(3, c.data());
        } else {
            // Division by (t - a) works in place and lowers the degree by one, leaving an exact
            // zero in the top entry. The vector is then shortened to 3 so that lgd() sees degree
            // 2. The root 0 goes through its own routine above.
            BSlgddivxa(3, c.data(), a);
        }
        EXPECT_EQ(c[3], 0.0);
        c.resize(3);
        for (double t : {-0.8, 0.1, 0.9}) EXPECT_NEAR(lgd(c, t) * (t - a), lgd(q, t), 1e-14);
    }
}

TEST(LegendreKernels, PowerConversionsRoundTrip) {
    Vec can = {1, -2, 0.5, 3, 0, -1, 0.25};
    Vec l(7), back(7);
    bs_long rc = RC_OK;
    BScantlgd(6, can.data(), l.data(), &rc);
    BSlgdtcan(6, l.data(), back.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(back[k], can[k], 1e-14);
    for (double x : {-1.0, 0.3, 0.9}) {
        double v;
        BShorncan(6, can.data(), x, &v);
        EXPECT_NEAR(lgd(l, x), v, 1e-14);
    }
    // Degree 64 is refused with RC_UNSUPPORTED, while degree 6 above is accepted. Input and output
    // are the same array in this call.
    Vec big(65);
    BSlgdtcan(64, big.data(), big.data(), &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
}

} // namespace
