// Reduction of quartics with known roots to the elliptic normal form: the
// identity q(x) = scale^2 (h2 x + h3)^4 N(tau) at many x, with N = (1 +
// tau^2)(1 + k tau^2) without real roots and (1 - tau^2)(1 - k tau^2) with
// them; the interval ends go to -1 and 1; k agrees with the cross-ratio of
// the roots, which every homography keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/bases/elliptic_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

using cplx = std::complex<double>;

std::vector<double> from_roots(double lead, const std::vector<cplx> &roots) {
    std::vector<cplx> c = {lead};
    for (cplx r : roots) {
        std::vector<cplx> n(c.size() + 1, 0.0);
        for (size_t i = 0; i < c.size(); ++i) {
            n[i + 1] += c[i];
            n[i] -= r * c[i];
        }
        c = n;
    }
    std::vector<double> q(c.size());
    for (size_t i = 0; i < c.size(); ++i) q[i] = c[i].real();
    return q;
}

double qval(const std::vector<double> &q, double x) {
    double v = 0;
    for (size_t i = q.size(); i-- > 0;) v = v * x + q[i];
    return v;
}

void expect_normal_form(const std::vector<double> &q, const double *h, double k, double scale,
                        double sign) {
    EXPECT_NEAR(std::fabs(h[0] * h[3] - h[1] * h[2]), 1.0, 1e-13);
    EXPECT_GE(h[0] * h[3], 0.0);
    for (double x : {-3.1, -1.2, -0.4, 0.05, 0.7, 1.9, 4.4}) {
        const double den = h[2] * x + h[3], tau = (h[0] * x + h[1]) / den;
        const double normal = (1 + sign * tau * tau) * (1 + sign * k * tau * tau);
        const double want = scale * scale * std::pow(den, 4) * normal;
        EXPECT_NEAR(qval(q, x), want, 1e-11 * (1 + std::fabs(qval(q, x)))) << x;
    }
}

TEST(QuarticReduction, WithoutRealRoots) {
    struct Case {
        double lead;
        cplx r1, r2;
    };
    const std::vector<Case> cases = {
        {1.0, {0, 1}, {0, 2}}, {2.0, {1, 0.5}, {-2, 1.5}}, {0.5, {0.3, 3}, {0.2, 0.1}}};
    for (const Case &c : cases) {
        const std::vector<double> q =
            from_roots(c.lead, {c.r1, std::conj(c.r1), c.r2, std::conj(c.r2)});
        double h[4], k, scale;
        bs_long rc = RC_OK;
        BShomogmagi(q.data(), h, &k, &scale, &rc);
        ASSERT_EQ(rc, RC_OK) << c.r1 << c.r2;
        expect_normal_form(q, h, k, scale, 1.0);
        EXPECT_GT(k, 0.0);
        EXPECT_LE(k, 1.0 + 1e-15);
    }
    const double q[5] = {4, 0, 5, 0, 1};
    double h[4], k, scale;
    bs_long rc = RC_OK;
    BShomogmagi(q, h, &k, &scale, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(k, 0.25, 1e-15);
    EXPECT_NEAR(scale, 2.0, 1e-15);
    const double negative[5] = {-4, 0, -5, 0, -1}, real[5] = {4, 0, -5, 0, 1};
    for (const double *bad : {negative, real}) {
        rc = RC_OK;
        BShomogmagi(bad, h, &k, &scale, &rc);
        EXPECT_EQ(rc, RC_INVALID);
    }
}

TEST(QuarticReduction, WithRealRootsTakesTheIntervalToTheUnitRange) {
    struct Case {
        double lead;
        std::vector<cplx> roots;
        double x0, x1, end0, end1; // points of the arc and its end roots
    };
    const std::vector<Case> cases = {
        // Four real roots: (x + 3)(x + 1)(x - 1)(x - 2) > 0 on (-1, 1),
        // its negative on (1, 2).
        {1.0, {-3, -1, 1, 2}, -0.5, 0.5, -1, 1},
        {-1.0, {-3, -1, 1, 2}, 1.2, 1.8, 1, 2},
        // Two real roots and a complex pair.
        {-2.0, {-0.5, 1.5, {0.2, 0.7}, {0.2, -0.7}}, 0.0, 1.0, -0.5, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.end0 << " " << c.end1);
        const std::vector<double> q = from_roots(c.lead, c.roots);
        double h[4], k, scale;
        bs_long rc = RC_OK;
        BShomogmagl(c.x0, c.x1, q.data(), h, &k, &scale, &rc);
        ASSERT_EQ(rc, RC_OK);
        expect_normal_form(q, h, k, scale, -1.0);
        const double t0 = (h[0] * c.end0 + h[1]) / (h[2] * c.end0 + h[3]);
        const double t1 = (h[0] * c.end1 + h[1]) / (h[2] * c.end1 + h[3]);
        EXPECT_NEAR(std::min(t0, t1), -1.0, 1e-13);
        EXPECT_NEAR(std::max(t0, t1), 1.0, 1e-13);
        for (double x : {c.x0, c.x1}) {
            const double t = (h[0] * x + h[1]) / (h[2] * x + h[3]);
            EXPECT_LT(std::fabs(t), 1.0) << x;
        }
    }
    // Ends on two different positivity arcs of four real roots.
    const std::vector<double> q = from_roots(1.0, {-3, -1, 1, 2});
    double h[4], k, scale;
    bs_long rc = RC_OK;
    BShomogmagl(0.0, 5.0, q.data(), h, &k, &scale, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    const double none[5] = {4, 0, 5, 0, 1};
    rc = RC_OK;
    BShomogmagl(0.0, 1.0, none, h, &k, &scale, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(QuarticReduction, PositivityArcs) {
    // q = (x + 3)(x + 1)(x - 1)(x - 2): positive on (-1, 1) and outside [-3, 2].
    const std::vector<double> q = from_roots(1.0, {-3, -1, 1, 2});
    double ang[4];
    const double roots[4] = {-3, -1, 1, 2};
    for (int i = 0; i < 4; ++i) ang[i] = 2 * std::atan(roots[i]);
    double lo = 0, hi = 0;
    bs_long rc = RC_OK;
    BSintvlell(q.data(), ang, 2 * std::atan(0.3), &lo, &hi, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(lo, ang[1]);
    EXPECT_EQ(hi, ang[2]);
    BSintvlell(q.data(), ang, 2 * std::atan(10.0), &lo, &hi, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(lo, ang[3] - 2 * M_PI);
    EXPECT_EQ(hi, ang[0]);
    lo = hi = 7;
    BSintvlell(q.data(), ang, 2 * std::atan(1.5), &lo, &hi, &rc);
    EXPECT_EQ(rc, RC_IMPRECISE);
    EXPECT_EQ(lo, 7.0);
}

} // namespace
