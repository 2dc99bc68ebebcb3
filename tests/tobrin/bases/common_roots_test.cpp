// Leaf solvers and the box search for common roots of bivariate Legendre
// polynomials, against curves with known intersections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/legendre_builders.hpp"
#include "tobrin/tobrin.h"

namespace {

using lgdfix::circle;
using lgdfix::to_legendre;
using Vec = std::vector<double>;
struct Pt {
    double u, v;
};

void expect_roots(const double *got, bs_long count, std::vector<Pt> expect, double tol) {
    ASSERT_EQ(count, (bs_long)expect.size());
    std::vector<bool> used(count, false);
    for (const Pt &e : expect) {
        int best = -1;
        double dist = INFINITY;
        for (bs_long k = 0; k < count; ++k) {
            const double d = std::hypot(got[2 * k] - e.u, got[2 * k + 1] - e.v);
            if (!used[k] && d < dist) dist = d, best = (int)k;
        }
        ASSERT_GE(best, 0);
        used[best] = true;
        EXPECT_LT(dist, tol) << e.u << ", " << e.v;
    }
}

TEST(CommonRoots, TwoCircles) {
    const Vec P = circle(0, 0, 0.8), Q = circle(0.5, 0, 0.6);
    Vec roots(2 * 8);
    bs_long count = 0, rc = RC_OK;
    BSfndrtlgd2(2, 2, P.data(), 2, 2, Q.data(), 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    const double y = std::sqrt(0.64 - 0.53 * 0.53);
    expect_roots(roots.data(), count, {{0.53, y}, {0.53, -y}}, 1e-9);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(CommonRoots, LineAndParabola) {
    // v - u^2 (degrees (2, 1)) and v - 0.5 u - 0.1 (degrees (1, 1)).
    const Vec P = to_legendre(2, 1, {0, 0, -1, 1, 0, 0});
    const Vec Q = to_legendre(1, 1, {-0.1, -0.5, 1, 0});
    Vec roots(2 * 4);
    bs_long count = 0, rc = RC_OK;
    BSfndrtlgd2(2, 1, P.data(), 1, 1, Q.data(), 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    const double s = std::sqrt(0.65), u1 = (0.5 + s) / 2, u2 = (0.5 - s) / 2;
    expect_roots(roots.data(), count, {{u1, u1 * u1}, {u2, u2 * u2}}, 1e-10);
}

TEST(CommonRoots, SeparableAndEdgeRoots) {
    // P = u, Q = v: the single root (0, 0) through the one-variable leaf.
    const Vec P = {0, 1}, Q = {0, 1};
    Vec roots(2 * 2);
    bs_long count = 0, rc = RC_OK;
    BSfndrtlgd2(1, 0, P.data(), 0, 1, Q.data(), 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    expect_roots(roots.data(), count, {{0, 0}}, 1e-15);
    // A root on the left edge of the square is kept.
    const Vec E = {1, 1}, F = {-0.3, 1};
    BSfndrtlgd2(1, 0, E.data(), 0, 1, F.data(), 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    expect_roots(roots.data(), count, {{-1, 0.3}}, 1e-15);
    // Mirror-image circles meet on u = 0, where the first split runs: each
    // root is reported once although two boxes touch it.
    const Vec A = circle(-0.5, 0, 0.7), B = circle(0.5, 0, 0.7);
    Vec r2(2 * 8);
    BSfndrtlgd2(2, 2, A.data(), 2, 2, B.data(), 1e-12, &count, r2.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    const double v = std::sqrt(0.49 - 0.25);
    expect_roots(r2.data(), count, {{0, v}, {0, -v}}, 1e-9);
}

TEST(CommonRoots, CommonFactorIsNotIsolated) {
    // (u - 0.2)(v + 0.3) and (u - 0.2)(u + v) share the line u = 0.2.
    const Vec P = to_legendre(1, 1, {-0.06, 0.3, -0.2, 1});
    const Vec Q = to_legendre(2, 1, {0, -0.2, 1, -0.2, 1, 0});
    Vec roots(2 * 8);
    bs_long count = 0, rc = RC_OK;
    BSfndrtlgd2(1, 1, P.data(), 2, 1, Q.data(), 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(rc, RC_FAILED);
}

TEST(CommonRoots, HalvingStepClosedFormsAndGeneralDegree) {
    const Vec row = {0, 1};
    Vec l(2), r(2), scratch(8);
    BShlfcplgd2(1, 0, row.data(), scratch.data(), l.data(), r.data());
    EXPECT_EQ(l, (Vec{-0.5, 0.5}));
    EXPECT_EQ(r, (Vec{0.5, 0.5}));
    // Degree (6, 2): the halves agree with the array at mapped points.
    Vec c(7 * 3);
    for (size_t k = 0; k < c.size(); ++k) c[k] = std::sin(1.0 + k);
    Vec L(21), R(21), s(3 * 6 + 5);
    BShlfcplgd2(6, 2, c.data(), s.data(), L.data(), R.data());
    for (double t : {-1.0, -0.3, 0.5, 1.0})
        for (double v : {-0.7, 0.2, 1.0}) {
            double want_l, want_r, got_l, got_r;
            BShornlgd2(6, 2, c.data(), (t - 1) / 2, v, &want_l);
            BShornlgd2(6, 2, c.data(), (t + 1) / 2, v, &want_r);
            BShornlgd2(2, 6, L.data(), v, t, &got_l); // transposed
            BShornlgd2(2, 6, R.data(), v, t, &got_r);
            EXPECT_NEAR(got_l, want_l, 1e-14);
            EXPECT_NEAR(got_r, want_r, 1e-14);
        }
}

TEST(LeafSolvers, UnivariateAndLinearInV) {
    // p = u - 0.5, q + r v = 0.25 + v: the root (0.5, -0.25).
    const Vec p = {-0.5, 1}, q = {0.25}, r = {1};
    double roots[4];
    bs_long count = 0, rc = RC_OK;
    BSur2pls0nv(1, 0, 0, p.data(), q.data(), r.data(), 1e-12, &count, roots, &rc);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(roots[0], 0.5);
    EXPECT_EQ(roots[1], -0.25);
    // v computed as 1 + tol/(2|R|) is snapped to exactly 1; 1 + 2 tol/|R| is dropped.
    const double tol = 1e-9;
    for (auto [shift, kept] : {std::pair<double, bool>{tol / 4, true}, {4 * tol, false}}) {
        const Vec q2 = {-(1 + shift) * 2}, r2 = {2};
        BSur2pls0nv(1, 0, 0, p.data(), q2.data(), r2.data(), tol, &count, roots, &rc);
        ASSERT_EQ(count, kept ? 1 : 0);
        if (kept) {
            EXPECT_EQ(roots[1], 1.0);
        }
    }
    // Both q and r vanish at the root of p: -1.
    const Vec qz = {-0.5, 1}, rz = {-1, 2};
    BSur2pls0nv(1, 1, 1, p.data(), qz.data(), rz.data(), 1e-12, &count, roots, &rc);
    EXPECT_EQ(count, -1);
    // p(u) + a v = 0, q(u) + b v = 0 with p = u, q = u^2 - 0.5 (Legendre), a = 1, b = -1.
    const Vec pu = {0, 1}, qu = {-0.5 + 1.0 / 3, 0, 2.0 / 3};
    BSur2pls0v(1, 2, pu.data(), qu.data(), 1, -1, 1e-12, &count, roots, &rc);
    // u + v = 0 and u^2 - 0.5 - v = 0: u^2 + u - 0.5 = 0.
    const double u1 = (-1 + std::sqrt(3.0)) / 2;
    ASSERT_EQ(rc, RC_OK);
    expect_roots(roots, count, {{u1, -u1}}, 1e-12); // the other root has |u| > 1
}

TEST(LeafSolvers, OneVariableLineAndStrips) {
    // P = u^2 + v^2 - 0.5 and Q = u - 0.5 (first variable only).
    const Vec P = to_legendre(2, 2, {-0.5, 0, 1, 0, 0, 0, 1, 0, 0});
    const Vec Q = {-0.5, 1};
    Vec roots(2 * 4);
    bs_long count = 0, rc = RC_OK;
    BSur2plsn0(2, 2, P.data(), 1, Q.data(), 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    expect_roots(roots.data(), count, {{0.5, 0.5}, {0.5, -0.5}}, 1e-12);
    // P vanishing along u = 0.5: -1.
    const Vec Pz = to_legendre(1, 1, {-0.5, 1, -1, 2});
    BSur2plsn0(1, 1, Pz.data(), 1, Q.data(), 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(count, -1);
    // The line u - v = 0 against the circle: (+-0.5, +-0.5) on the diagonal.
    const Vec line = {0, 1, -1, 0};
    BSur2pls11(2, 2, P.data(), line.data(), 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    expect_roots(roots.data(), count, {{0.5, 0.5}, {-0.5, -0.5}}, 1e-12);
    // Strips: v (1 + u^4 / 4) - u^5 / 2 and v - (u^3 - 0.3): roots of
    // u^5 / 2 - (u^3 - 0.3)(1 + u^4 / 4) found independently by bisection.
    const Vec Ps = to_legendre(5, 1, {0, 0, 0, 0, 0, -0.5, 1, 0, 0, 0, 0.25, 0});
    const Vec Qs = to_legendre(3, 1, {0.3, 0, 0, -1, 1, 0, 0, 0});
    Vec sr(2 * 8);
    BSur2plsv(5, 3, Ps.data(), Qs.data(), 1e-12, &count, sr.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    auto h = [](double u) {
        return u * u * u * u * u / 2 - (u * u * u - 0.3) * (1 + u * u * u * u / 4);
    };
    std::vector<Pt> expect;
    for (int k = 0; k < 2000; ++k) {
        double a = -1 + k / 1000.0, b = a + 1e-3;
        if ((h(a) < 0) == (h(b) < 0)) continue;
        for (int it = 0; it < 100; ++it) {
            const double m = 0.5 * (a + b);
            ((h(m) < 0) == (h(a) < 0) ? a : b) = m;
        }
        const double u = 0.5 * (a + b), v = u * u * u - 0.3;
        if (std::fabs(v) <= 1) expect.push_back({u, v});
    }
    ASSERT_FALSE(expect.empty());
    expect_roots(sr.data(), count, expect, 1e-10);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
