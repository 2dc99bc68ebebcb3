// Integrals of reciprocal square roots across real roots, loop integrals
// and pole parameters, against quadrature in the test (with the root
// singularity removed by y = r + (x - r) s^2), complete integrals and the
// Jacobi functions at the returned parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/bases/elliptic_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

// Coefficients are in ascending order, p[0] being the constant term; an empty vector gives 0. The
// loop tests i before decrementing it, so the unsigned index stops after p[0]. For kQuartic at x =
// 2, v runs 1, 2, -1, -2, 0, which shows that 2 is a root.
double horner(const std::vector<double> &p, long double x) {
    long double v = 0;
    for (size_t i = p.size(); i-- > 0;) v = v * x + p[i];
    return (double)v;
}

// Integral of dy / sqrt(|p(y)|) from a simple root r to x (signed).
double ref_piece(const std::vector<double> &p, double r, double x) {
    return elltest::integrate(
        [&](long double s) {
            const long double y = r + (x - (long double)r) * s * s;
            // Near the root p(y) behaves like p'(r) (x - r) s^2, so its square root is
            // proportional to s and cancels the s from dy = 2 (x - r) s ds. The factor x - r also
            // carries the sign: the result is negative when x lies below r.
            return 2.0L * (x - (long double)r) * s /
                   std::sqrt(std::fabs((long double)horner(p, y)));
        },
        0.0L, 1.0L);
}

// The roots are -2, -1, 1 and 2. The quartic is positive on (-1, 1) and beyond 2 in absolute
// value, and negative on the two gaps between.
const std::vector<double> kQuartic = {4, 0, -5, 0, 1}; // (1 - x^2)(4 - x^2)

TEST(RootIntegrals, BetweenConsecutiveRoots) {
    struct Case {
        std::vector<double> p;
        double a, b, want;
    };
    // The negated quartic is positive between 1 and 2, where kQuartic itself is negative.
    const std::vector<double> negq = {-4, 0, 5, 0, -1};
    const std::vector<Case> cases = {
        {{1, 0, -1}, -1, 1, M_PI},
        {kQuartic, -1, 1, elltest::ref_K(0.25)}, // K(1/4)
        {negq, 1, 2, elltest::ref_K(0.75) / 2},  // (1/a) K(1 - b^2/a^2)
        {{-6, 11, -6, 1}, 1, 2, 0.0},            // (x-1)(x-2)(x-3) > 0 on (1, 2)
    };
    for (const Case &c : cases) {
        double want = c.want;
        // A want of 0.0 marks a case without a closed form. Both ends are singular and ref_piece
        // removes only the singularity at its root, so the interval is split at the middle. The
        // piece from b runs backwards and is negative, hence the subtraction: for (1, 2) it is the
        // integral from 1 to 1.5 minus that from 2 to 1.5.
        if (want == 0.0) {
            const double mid = (c.a + c.b) / 2;
            want = ref_piece(c.p, c.a, mid) - ref_piece(c.p, c.b, mid);
        }
        double out = 0;
        bs_long rc = RC_OK;
        // The routine takes the degree, one less than the number of coefficients.
        BSintrtrtra((bs_long)c.p.size() - 1, c.p.data(), c.a, c.b, &out, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(out, want, 1e-13 * want) << c.a << " " << c.b;
    }
}

TEST(RootIntegrals, FromARootToAPoint) {
    const std::vector<double> circle = {1, 0, -1};
    const std::vector<double> negq = {-4, 0, 5, 0, -1};
    struct Case {
        std::vector<double> p;
        double r, x, want;
    };
    // Byrd-Friedman 217.00: from b to x, (1/a) F(phi | 1 - b^2/a^2) with
    // sin^2 phi = a^2 (x^2 - b^2) / (x^2 (a^2 - b^2)); a = 2, b = 1.
    const double phi = std::asin(std::sqrt(4 * (2.25 - 1) / (2.25 * 3)));
    const std::vector<Case> cases = {
        {circle, -1, 0, M_PI / 2},
        {circle, 1, 0, -M_PI / 2},
        {negq, 1, 1.5, elltest::ref_F(phi, 0.75) / 2},
        {kQuartic, 2, 3.5, 0.0},
        {kQuartic, -1, -0.2, 0.0},
    };
    for (const Case &c : cases) {
        // Zero again stands for no closed form, so the two kQuartic rows are compared with
        // quadrature. Values may be negative, as from 1 down to 0 on the circle, which is why the
        // tolerance uses the absolute value.
        const double want = c.want != 0.0 ? c.want : ref_piece(c.p, c.r, c.x);
        double out = 0;
        bs_long rc = RC_OK;
        BSintegrtx((bs_long)c.p.size() - 1, c.p.data(), c.r, c.x, &out, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(out, want, 1e-12 * std::fabs(want)) << c.r << " " << c.x;
    }
}

TEST(RootIntegrals, SplitsAnIntervalBySign) {
    // pos and neg are the integrals of 1 / sqrt(|p|) over the parts of [a, b] where p is positive
    // and where it is negative.
    struct Case {
        std::vector<double> p;
        double a, b, pos, neg;
    };
    const double outer = ref_piece(kQuartic, 2, 3);
    // On [-3, 3] the even quartic is positive on two outer pieces and on (-1, 1), giving 2 * outer
    // + K(1/4). Each of its two negative gaps contributes K(3/4) / 2. For 1 - x^2 on [-2, 0] the
    // part below -1 gives acosh(2) and the rest pi/2.
    const std::vector<Case> cases = {
        {{1, 0, -1}, -1, 1, M_PI, 0.0},
        {{1, 0, -1}, -2, 0, M_PI / 2, std::acosh(2.0)},
        {kQuartic, -3, 3, 2 * outer + elltest::ref_K(0.25), elltest::ref_K(0.75)},
        {kQuartic, 0, 2, elltest::ref_K(0.25) / 2, elltest::ref_K(0.75) / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        // Neither integral can be negative, so -1 exposes an output that was left unwritten.
        double pos = -1, neg = -1;
        bs_long rc = RC_OK;
        BSintegracp((bs_long)c.p.size() - 1, c.p.data(), c.a, c.b, 1e-12, &pos, &neg, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(pos, c.pos, 1e-12 * (1 + c.pos));
        EXPECT_NEAR(neg, c.neg, 1e-12 * (1 + c.neg));
    }
    // p = 1 + x^2 has no real root and is reported as unsupported; q has real roots but is called
    // with its bounds reversed, which is invalid.
    const double p[3] = {1, 0, 1}, q[3] = {1, 0, -1};
    double pos, neg;
    bs_long rc = RC_OK;
    BSintegracp(2, p, -1, 1, 1e-12, &pos, &neg, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    rc = RC_OK;
    BSintegracp(2, q, 1, 0, 1e-12, &pos, &neg, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Every scratch failure is reported and nothing stays allocated.
    const bs_long live = VStest_live_scratch();
    for (bs_long k = 1; k <= 12; ++k) {
        VStest_fail_nth_alloc(k);
        rc = RC_OK;
        BSintegracp(4, kQuartic.data(), -3, 3, 1e-12, &pos, &neg, &rc);
        // The injected failure is switched off before the checks, so it cannot carry over into
        // later allocations.
        VStest_fail_nth_alloc(0);
        // RC_OK is accepted because k may exceed the number of allocations the call makes, in
        // which case none of them fails.
        EXPECT_TRUE(rc == RC_OK || rc == RC_NO_SCRATCH) << k << " " << rc;
        EXPECT_EQ(VStest_live_scratch(), live);
    }
}

TEST(LoopIntegrals, HalvesAndComplexParts) {
    double full, lower, upper;
    bs_long rc = RC_OK;
    const double sym[3] = {1, 0, 1};
    BSelloopis(sym, &full, &lower, &upper, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The integrand 1 / sqrt(1 + sin^2 t) has parameter -1 and is even in t, so the range from
    // -pi/2 to pi/2 gives 2 K(-1) and the halves are equal.
    EXPECT_NEAR(full, 2 * elltest::ref_K(-1.0), 1e-14);
    EXPECT_NEAR(lower, full / 2, 1e-15);
    EXPECT_NEAR(upper, full / 2, 1e-15);
    // The linear term removes that symmetry. The quadratic is concave with values 0.8 at s = -1
    // and 1.8 at s = 1, so it stays positive over the whole loop.
    const double q[3] = {2, 0.5, -0.7};
    BSelloopis(q, &full, &lower, &upper, &rc);
    ASSERT_EQ(rc, RC_OK);
    auto ref = [](const double *c, long double a, long double b) {
        return elltest::integrate(
            [c](long double t) {
                const long double s = std::sin(t);
                return 1.0L / std::sqrt(c[0] + c[1] * s + c[2] * s * s);
            },
            a, b);
    };
    EXPECT_NEAR(full, ref(q, -elltest::kHalfPiL, elltest::kHalfPiL), 1e-13);
    // quad[1] = 0, quad[0] > 0, quad[2] <= 0: x_part = A, y_part = K(1/2).
    const double c[3] = {1, 0, -0.5};
    double xp, yp;
    BSelloopca(c, &full, &xp, &yp, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(full, 2 * elltest::ref_K(0.5), 1e-14);
    EXPECT_NEAR(xp, full / 2, 1e-14);
    // The parameter 1/2 is its own complement, so the expected x and y parts are both K(1/2).
    EXPECT_NEAR(yp, elltest::ref_K(0.5), 1e-13);
    const bs_long live = VStest_live_scratch();
    VStest_fail_nth_alloc(1);
    rc = RC_OK;
    BSelloopca(c, &full, &xp, &yp, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    EXPECT_EQ(VStest_live_scratch(), live);
}

// x is infinite at the normal-form value rho; the parametrisation with
// real roots is u = sn(2K (t - 1/2) | m) (t taken on the side Re t >= 0).
double pole_miss(double m, std::complex<double> t, double rho) {
    double P = 0;
    bs_long rc = RC_OK;
    // BSpi1km takes the complementary parameter and yields P = 2K(m), the factor 2K in the
    // parametrisation above.
    BSpi1km(1 - m, &P, &rc);
    double best = INFINITY;
    // The parametrisation holds for one sign of t, so both are tried and the closer one counts.
    for (double sgn : {1.0, -1.0}) {
        const std::complex<double> v = P * (sgn * t - 0.5);
        const double w[2] = {v.real(), v.imag()};
        double cn[2], sn[2], dn[2];
        BSjacobikmc(m, w, cn, sn, dn, &rc);
        EXPECT_EQ(rc, RC_OK);
        // fmin ignores a NaN operand, so a NaN from one sign leaves the other result in place; if
        // both are NaN, best stays infinite and the caller's check fails.
        best = std::fmin(best, std::abs(std::complex<double>(sn[0], sn[1]) - rho));
    }
    return best;
}

TEST(PoleParameters, JacobiFunctionsReachTheNormalFormValue) {
    struct Case {
        double m, rho;
        bs_long count;
    };
    const std::vector<Case> cases = {
        {0.5, 0.5, 2},  {0.5, 1.0, 2},   {0.3, -0.9, 2}, // real
        {-0.8, 1.7, 4}, {-0.8, -3.0, 4},                 // reciprocal modulus
        {0.25, 2.5, 4}, {0.25, -4.0, 4},                 // beyond 1/sqrt(m)
        {0.25, 1.5, 2}, {0.25, -1.2, 2}, {0.0, 3.0, 2},  // between 1 and 1/sqrt(m)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << " rho " << c.rho);
        // h[0] holds rho, the value compared in pole_miss. For rho = 1 the real solution is t = 1,
        // since sn(2K * 1/2) = sn(K) = 1.
        const double h[4] = {c.rho, 0.3, 1.0, 2.0};
        double re[4], im[4];
        bs_long count = 0, rc = RC_OK;
        BSpolell2o4(h, c.m, &count, re, im, &rc);
        ASSERT_EQ(rc, RC_OK);
        // The count must match before the loop uses it as the bound for reading re and im, which
        // hold four entries.
        ASSERT_EQ(count, c.count);
        for (bs_long i = 0; i < count; ++i)
            EXPECT_LT(pole_miss(c.m, {re[i], im[i]}, c.rho), 1e-11 * (1 + std::fabs(c.rho)))
                << i << ": " << re[i] << " " << im[i];
        // A real pair must be mirrored exactly about zero.
        if (count == 2 && im[0] == 0.0) {
            EXPECT_EQ(re[1], -re[0]);
        }
    }
}

TEST(PoleParameters, WithoutRealRootsOnePeriodApart) {
    for (double m : {0.2, 0.6}) {
        for (double rho : {-2.0, 0.4, 5.0}) {
            const double h[4] = {rho, 1.0, 1.0, 0.5};
            double t[2], im[2];
            bs_long count = 0, rc = RC_OK;
            BSpolell0(-0.5, 0.9, h, m, &count, t, im, &rc);
            ASSERT_EQ(rc, RC_OK);
            ASSERT_EQ(count, 2);
            // A step of 2 in t moves the argument by 2 K(1 - m) and the amplitude by pi, which
            // leaves the tangent unchanged. Checking t[0] against rho therefore covers t[1] too.
            EXPECT_NEAR(std::fabs(t[1] - t[0]), 2.0, 1e-15);
            // tan(am(t K(1 - m) | 1 - m)) = rho.
            double P = 0, cn, sn, dn;
            // Given m as the complement, P is 2 K(1 - m), so t * P / 2 is t K(1 - m). The Jacobi
            // call uses the same convention, and sn / cn is the tangent of the amplitude.
            BSpi1km(m, &P, &rc);
            BSjacobikm(m, t[0] * P / 2, &cn, &sn, &dn, &rc);
            EXPECT_NEAR(sn / cn, rho, 1e-13 * (1 + std::fabs(rho)));
            EXPECT_EQ(im[0], 0.0);
            EXPECT_EQ(im[1], 0.0);
        }
    }
}

} // namespace
