// Elliptic integrals and Jacobi functions of real argument against the
// defining integrals (adaptive quadrature in the test), the standard
// identities, the quarter period and the limits m -> 0 and m -> 1.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/bases/elliptic_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

const std::vector<double> kParams = {0.0, 1e-9, 0.1, 0.5, 0.81, 0.99, 0.999999, -0.5, -7.0};

struct Jac {
    double cn, sn, dn;
};
Jac jacobi(double m, double u) {
    Jac j{};
    bs_long rc = RC_OK;
    BSjacobikm(1.0 - m, u, &j.cn, &j.sn, &j.dn, &rc);
    EXPECT_EQ(rc, RC_OK) << "m " << m << " u " << u;
    return j;
}

TEST(EllipticReal, CompleteIntegralMatchesTheDefiningIntegral) {
    for (double m : kParams) {
        SCOPED_TRACE(m);
        const double K = elltest::ref_K(m);
        double p = 0, half = 0;
        bs_long rc = RC_OK;
        BSpi1km(1.0 - m, &p, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(p, 2 * K, 4e-15 * K);
        BSarcsn(1.0 - m, M_PI / 2, &half, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(half, p / 2); // both pi / (2 a[N]) up to the exact halving
        BSarcsn(1.0 - m, -M_PI / 2, &half, &rc);
        EXPECT_EQ(half, -p / 2);
    }
}

TEST(EllipticReal, IncompleteIntegralOnEveryBranch) {
    const std::vector<double> phis = {1e-8, 0.1, 0.7, 1.2, 1.57, 2.0, 3.0, 4.5, 7.0, 20.0};
    for (double m : kParams) {
        for (double phi : phis) {
            SCOPED_TRACE(testing::Message() << "m " << m << " phi " << phi);
            const double ref = elltest::ref_F(phi, m);
            double f = 0, g = 0, d = 0;
            bs_long rc = RC_OK;
            BSarcsn(1.0 - m, phi, &f, &rc);
            ASSERT_EQ(rc, RC_OK);
            EXPECT_NEAR(f, ref, 8e-15 * std::fabs(ref));
            BSarcsn(1.0 - m, -phi, &g, &rc);
            EXPECT_EQ(g, -f);
            BSintgphikm(0.3, phi, m, &d, &rc);
            ASSERT_EQ(rc, RC_OK);
            EXPECT_NEAR(d, ref - elltest::ref_F(0.3, m), 1e-14 * (1 + std::fabs(ref)));
        }
    }
    double f = 1;
    bs_long rc = RC_OK;
    BSarcsn(0.3, 0.0, &f, &rc);
    EXPECT_EQ(f, 0.0);
    // Beyond pi/2 by symmetry: F(3) = 2K - F(pi - 3).
    double k2 = 0, f3 = 0, fr = 0;
    BSpi1km(0.5, &k2, &rc);
    BSarcsn(0.5, 3.0, &f3, &rc);
    BSarcsn(0.5, M_PI - 3.0, &fr, &rc);
    EXPECT_NEAR(f3, k2 - fr, 4e-15 * k2);
}

TEST(EllipticReal, ParameterOneHasClosedForms) {
    // m = 1 (mc = 0): F = atanh(sin phi) inside (-pi/2, pi/2), sn = tanh,
    // cn = dn = sech; the complete integral is infinite.
    for (double phi : {-1.5, -0.4, 0.2, 1.0, 1.5}) {
        double f = 0;
        bs_long rc = RC_OK;
        BSarcsn(0.0, phi, &f, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(f, std::atanh(std::sin(phi)), 1e-15 * (1 + std::fabs(f)));
    }
    for (double u : {-3.0, -0.5, 0.0, 0.25, 2.0, 30.0}) {
        const Jac j = jacobi(1.0, u);
        EXPECT_NEAR(j.sn, std::tanh(u), 1e-16);
        EXPECT_NEAR(j.cn, 1 / std::cosh(u), 1e-16);
        EXPECT_NEAR(j.dn, 1 / std::cosh(u), 1e-16);
    }
    for (double phi : {M_PI / 2, 2.0}) {
        double f = 0;
        bs_long rc = RC_OK;
        BSarcsn(0.0, phi, &f, &rc);
        EXPECT_EQ(rc, RC_FAILED);
    }
    double p = 0;
    bs_long rc = RC_OK;
    VStest_trace_clear();
    BSpi1km(0.0, &p, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSpi1km");
    BSpi1km(1.0, &p, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_DOUBLE_EQ(p, M_PI);
    rc = RC_OK;
    BSphikm(1.0, 0.3, &p, &rc);
    EXPECT_EQ(rc, RC_FAILED);
}

TEST(EllipticReal, JacobiFunctionsInvertTheIntegral) {
    // u = F(phi | m) from the defining integral: sn u = sin phi, cn u = cos phi.
    for (double m : kParams) {
        for (double phi : {0.05, 0.6, 1.3, 2.2, 3.1, 5.0, 9.0}) {
            SCOPED_TRACE(testing::Message() << "m " << m << " phi " << phi);
            const double u = elltest::ref_F(phi, m);
            const Jac j = jacobi(m, u);
            // The amplitude is determined to the rounding of u times dn.
            const double tol = 4e-16 * (1 + u);
            EXPECT_NEAR(j.sn, std::sin(phi), tol);
            EXPECT_NEAR(j.cn, std::cos(phi), tol);
            EXPECT_NEAR(j.dn, std::sqrt(1 - m * std::sin(phi) * std::sin(phi)), tol * (1 + j.dn));
            const Jac k = jacobi(m, -u);
            EXPECT_EQ(k.sn, -j.sn);
            EXPECT_EQ(k.cn, j.cn);
        }
    }
}

TEST(EllipticReal, JacobiIdentitiesHoldToRounding) {
    for (double m : kParams) {
        for (double u = -40.0; u <= 40.0; u += 0.37) {
            const Jac j = jacobi(m, u);
            // Two units of rounding above 1 (and the rounding of the squares).
            EXPECT_NEAR(j.sn * j.sn + j.cn * j.cn, 1.0, 6e-16) << m << " " << u;
            // dn comes from its own recurrence, not from sn: a few roundings.
            EXPECT_NEAR(j.dn * j.dn + m * j.sn * j.sn, 1.0, 8e-16 * (1 + std::fabs(m)))
                << m << " " << u;
        }
    }
}

// Against the amplitude recursion in long double: sn and cn to a few
// units of rounding of their argument a[N] u, dn relative to its size
// (it is at least sqrt(1 - m)), also as m approaches 1.
TEST(EllipticReal, JacobiFunctionsMatchTheLandenAmplitude) {
    std::vector<double> params = kParams;
    for (double e : {1e-3, 1e-6, 1e-9, 1e-12, 1e-15}) params.push_back(1.0 - e);
    for (double m : params) {
        double worst_sc = 0, worst_dn = 0;
        for (double u = -30.0; u <= 30.0; u += 0.0913) {
            const Jac j = jacobi(m, u);
            long double s, c;
            elltest::ref_sncn(1.0 - m, u, &s, &c);
            const long double d = elltest::ref_dn(1.0 - m, u);
            const double scale = 1.0 + std::fabs(u);
            worst_sc = std::fmax(worst_sc, (double)fabsl(j.sn - s) / scale);
            worst_sc = std::fmax(worst_sc, (double)fabsl(j.cn - c) / scale);
            worst_dn = std::fmax(worst_dn, (double)(fabsl(j.dn - d) / d) / scale);
        }
        EXPECT_LE(worst_sc, 1e-15) << m;
        EXPECT_LE(worst_dn, 1e-15) << m;
    }
}

TEST(EllipticReal, QuarterPeriodAndAdditionTheorem) {
    for (double m : kParams) {
        SCOPED_TRACE(m);
        const double K = elltest::ref_K(m);
        const Jac q = jacobi(m, K);
        EXPECT_NEAR(q.sn, 1.0, 1e-15);
        EXPECT_NEAR(q.cn, 0.0, 4e-16 * K);
        EXPECT_NEAR(q.dn, std::sqrt(1 - m), 1e-15);
        const Jac h = jacobi(m, 2 * K);
        EXPECT_NEAR(h.sn, 0.0, 1e-15 * K);
        EXPECT_NEAR(h.cn, -1.0, 1e-15);
        for (double u : {0.3, 1.1, 2.7}) {
            for (double v : {-0.8, 0.45, 1.9}) {
                const Jac a = jacobi(m, u), b = jacobi(m, v), s = jacobi(m, u + v);
                const double den = 1 - m * a.sn * a.sn * b.sn * b.sn;
                // Rounding of the formulas grows with the size of m dn and
                // with the cancellation in den.
                const double tol = 2e-15 * (1 + std::fabs(m)) / den;
                EXPECT_NEAR(s.sn, (a.sn * b.cn * b.dn + b.sn * a.cn * a.dn) / den, tol);
                EXPECT_NEAR(s.cn, (a.cn * b.cn - a.sn * a.dn * b.sn * b.dn) / den, tol);
                EXPECT_NEAR(s.dn, (a.dn * b.dn - m * a.sn * a.cn * b.sn * b.cn) / den,
                            4e-15 * (1 + std::fabs(m)));
            }
        }
    }
}

TEST(EllipticReal, LimitsOfTheParameter) {
    // Expansions to first order (m -> 0) and in mc (m -> 1): the error of
    // each is of the order of the square of the small parameter.
    for (double u : {0.2, 1.0, 2.5}) {
        const double e = 1e-7;
        const Jac z = jacobi(e, u);
        const double corr = e / 4 * (u - std::sin(u) * std::cos(u));
        EXPECT_NEAR(z.sn, std::sin(u) - corr * std::cos(u), 1e-13);
        EXPECT_NEAR(z.cn, std::cos(u) + corr * std::sin(u), 1e-13);
        EXPECT_NEAR(z.dn, 1 - e / 2 * std::sin(u) * std::sin(u), 1e-13);
        const Jac o = jacobi(1 - e, u);
        const double ch = std::cosh(u), sh = std::sinh(u);
        const double c1 = e / 4 * (sh * ch - u);
        EXPECT_NEAR(o.sn, std::tanh(u) + c1 / (ch * ch), 1e-12);
        EXPECT_NEAR(o.cn, 1 / ch - c1 * std::tanh(u) / ch, 1e-12);
        EXPECT_NEAR(o.dn, 1 / ch + e / 4 * (sh * ch + u) * std::tanh(u) / ch, 1e-12);
        // m = 0 exactly: the circular functions.
        const Jac c = jacobi(0.0, u);
        EXPECT_NEAR(c.sn, std::sin(u), 1e-16);
        EXPECT_NEAR(c.cn, std::cos(u), 1e-16);
        EXPECT_EQ(c.dn, 1.0);
    }
}

TEST(EllipticReal, NormalisedAmplitudeIsSnOverTheHalfPeriod) {
    for (double m : {0.0, 0.3, 0.95, -2.0}) {
        double p = 0;
        bs_long rc = RC_OK;
        BSpi1km(1 - m, &p, &rc);
        std::vector<double> xs = {0.0, 0.1, 0.25, 0.5, 0.8, 1.0, -0.3, 1.7};
        std::vector<double> out(xs.size());
        BSellipkmc((bs_long)xs.size(), xs.data(), m, out.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (size_t i = 0; i < xs.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "m " << m << " x " << xs[i]);
            const double want = jacobi(m, p * (std::fabs(xs[i]) - 0.5)).sn;
            double one = 0;
            BSphikm(m, xs[i], &one, &rc);
            ASSERT_EQ(rc, RC_OK);
            EXPECT_NEAR(one, want, 2e-15);
            EXPECT_NEAR(out[i], want, 2e-15);
            if (m == 0.0) {
                EXPECT_NEAR(out[i], std::sin(M_PI * (std::fabs(xs[i]) - 0.5)), 1e-16);
            }
        }
        double v = 1;
        BSphikm(m, 0.5, &v, &rc);
        EXPECT_EQ(v, 0.0);
        BSphikm(m, 0.0, &v, &rc);
        EXPECT_NEAR(v, -1.0, 1e-16);
    }
    bs_long rc = RC_OK;
    double x = 0, out = 0;
    BSellipkmc(-1, &x, 0.5, &out, &rc);
    EXPECT_EQ(rc, RC_NEGATIVE_COUNT);
    rc = RC_OK;
    BSellipkmc(0, nullptr, 0.5, nullptr, &rc);
    EXPECT_EQ(rc, RC_OK);
}

TEST(EllipticReal, InverseCnGivesTheIntegralAlsoAtTheEnds) {
    // phi = 0 (arccn 1 = 0) and phi = pi (a zero of sn), a tiny amplitude
    // whose cosine is 1 in double, and the case (0.5, 2) whose value lies
    // beyond 2 K / pi.
    for (double m : {0.0, 0.5, 0.9, 0.999, -3.0}) {
        for (double phi : {0.0, 1e-10, 1e-5, 0.4, 1.5, 2.0, M_PI / 2, 3.0, M_PI, -2.5}) {
            SCOPED_TRACE(testing::Message() << "m " << m << " phi " << phi);
            double u = -7;
            bs_long rc = RC_OK;
            BSarccn(m, phi, &u, &rc);
            ASSERT_EQ(rc, RC_OK);
            const double ref = std::copysign(elltest::ref_F(std::fabs(phi), m), phi);
            EXPECT_NEAR(u, ref, 4e-15 * (std::fabs(ref) + 1e-300) + 1e-300);
        }
    }
}

TEST(EllipticReal, QuadraturesOfEllipticIntegrands) {
    for (double m : {0.0, 0.4, 0.9}) {
        double v = 0, w = 0;
        bs_long rc = RC_OK;
        BSintgphio(-0.3, 1.2, m, 80, &v, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(v, elltest::ref_F(1.2, m) + elltest::ref_F(0.3, m), 1e-14);
        const double P[3] = {1.0, 0.0, -m};
        BSintgphiel(-0.3, 1.2, 2, P, 80, &w, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(w, v, 1e-14);
    }
    const double one[1] = {1.0};
    for (bs_long n : {2, 4, 10, 20, 40, 80, 160}) {
        double v = 0;
        bs_long rc = RC_OK;
        BSintgphiel(-1.0, 0.5, 0, one, n, &v, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(v, 1.5, 1e-15);
    }
    double v = 1;
    bs_long rc = RC_OK;
    BSintgphio(0.4, 0.4, 0.5, 80, &v, &rc);
    EXPECT_EQ(v, 0.0);
    for (bs_long n : {7, 0, -4}) {
        rc = RC_OK;
        BSintgphio(0.0, 1.0, 0.5, n, &v, &rc);
        EXPECT_EQ(rc, RC_INVALID) << n;
    }
    // Scratch is freed and its failure reported.
    const bs_long live = VStest_live_scratch();
    VStest_fail_nth_alloc(1);
    rc = RC_OK;
    BSintgphio(0.0, 1.0, 0.5, 80, &v, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    EXPECT_EQ(VStest_live_scratch(), live);
}

TEST(EllipticReal, BadArgumentsAreRejected) {
    double o = 0, c = 0, s = 0, d = 0;
    bs_long rc = RC_OK;
    BSarcsn(NAN, 1.0, &o, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    BSjacobikm(0.5, INFINITY, &c, &s, &d, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    BSjacobikm(0.5, 1.0, nullptr, &s, &d, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    BSarccn(0.5, NAN, &o, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // m > 1: the AGM of a negative radicand does not settle.
    rc = RC_OK;
    BSjacobikm(-0.5, 1.0, &c, &s, &d, &rc);
    EXPECT_EQ(rc, RC_FAILED);
}

} // namespace
