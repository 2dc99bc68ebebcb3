// Elliptic functions of complex argument: the integral F(z | m) by
// quadrature along the segment from 0 to z, the identities, the addition
// theorems for complex arguments, the periods and the real and imaginary
// axes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/bases/elliptic_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

using cplx = std::complex<double>;
using cplxl = std::complex<long double>;

// The member order cn, sn, dn matches the output order of BSjacobikmc, and the nested braces in
// cjacobi fill the members by position, so reordering them would silently swap functions.
struct CJac {
    cplx cn, sn, dn;
};
// Takes the parameter m itself, unlike the real BSjacobikm below, whose first argument is 1 - m. A
// failure is recorded with EXPECT because ASSERT returns from the function without a value and so
// works only in void functions.
CJac cjacobi(double m, cplx w) {
    const double in[2] = {w.real(), w.imag()};
    double c[2], s[2], d[2];
    bs_long rc = RC_OK;
    BSjacobikmc(m, in, c, s, d, &rc);
    EXPECT_EQ(rc, RC_OK) << "m " << m << " w " << w;
    return {{c[0], c[1]}, {s[0], s[1]}, {d[0], d[1]}};
}

// Maps an amplitude z to the u with sn(u | m) = sin z and cn(u | m) = cos z, so cjacobi(m,
// arcsnc(m, z)) leads back to the sine and cosine of z.
cplx arcsnc(double m, cplx z) {
    const double in[2] = {z.real(), z.imag()};
    double u[2] = {0, 0};
    bs_long rc = RC_OK;
    BSarcsnc(m, in, u, &rc);
    EXPECT_EQ(rc, RC_OK) << "m " << m << " z " << z;
    return {u[0], u[1]};
}

// F(z | m) = integral over s in [0, 1] of z / sqrt(1 - m sin^2(s z)), the
// principal root being continuous along the segment for the cases used.
cplx ref_F(cplx z, double m) {
    const cplxl zl(z.real(), z.imag());
    // The quadrature is given a real integrand, so it runs once for the real part and once for the
    // imaginary part of the same complex function.
    auto part = [&](bool imag) {
        return elltest::integrate(
            [&](long double s) {
                const cplxl t = std::sin(s * zl);
                // With t = sin(s z), the leading factor z is the derivative of the path s z;
                // without it the result would be F / z.
                const cplxl f = zl / std::sqrt(1.0L - (long double)m * t * t);
                return imag ? f.imag() : f.real();
            },
            0.0L, 1.0L);
    };
    return {part(false), part(true)};
}

// Both degenerate ends, m = 0 and m = 1, are included, and so is a negative parameter.
const std::vector<double> kParams = {0.0, 0.2, 0.5, 0.9, 1.0, -0.6};
const std::vector<cplx> kArgs = {{0.3, 0.2},   {1.2, -0.7},  {-0.4, 1.5}, {2.5, 0.3},
                                 {-3.1, -2.2}, {0.05, -0.9}, {4.0, 1.0}};

TEST(EllipticComplex, IdentitiesHoldToRounding) {
    for (double m : kParams) {
        for (cplx w : kArgs) {
            const CJac j = cjacobi(m, w);
            // For large Im w the squares are large and cancel to 1, so the rounding error follows
            // their size. At m = 0 and w = -3.1 - 2.2i, |sn|^2 is about 19.9 and dn is 1, which
            // gives size about 21.9 and a bound near 9e-14.
            const double size = 1 + std::norm(j.sn) + std::norm(j.dn);
            EXPECT_LT(std::abs(j.sn * j.sn + j.cn * j.cn - 1.0), 4e-15 * size) << m << " " << w;
            EXPECT_LT(std::abs(j.dn * j.dn + m * j.sn * j.sn - 1.0), 4e-15 * size) << m << " " << w;
        }
    }
}

TEST(EllipticComplex, AdditionTheoremsForComplexArguments) {
    for (double m : {0.0, 0.3, 0.75, 1.0, -0.6}) {
        for (cplx a : {cplx(0.4, 0.3), cplx(-1.1, 0.6), cplx(0.7, -1.3)}) {
            for (cplx b : {cplx(0.2, -0.5), cplx(1.3, 0.9)}) {
                SCOPED_TRACE(testing::Message() << "m " << m << " a " << a << " b " << b);
                const CJac p = cjacobi(m, a), q = cjacobi(m, b), s = cjacobi(m, a + b);
                // The three theorems share this denominator. At m = 0 it is 1 and dn is 1, so the
                // first check reduces to sin(a + b) = sin a cos b + sin b cos a.
                const cplx den = 1.0 - m * p.sn * p.sn * q.sn * q.sn;
                const double tol = 1e-14 * (1 + std::abs(s.sn) + std::abs(s.dn));
                EXPECT_LT(std::abs(s.sn - (p.sn * q.cn * q.dn + q.sn * p.cn * p.dn) / den), tol);
                EXPECT_LT(std::abs(s.cn - (p.cn * q.cn - p.sn * p.dn * q.sn * q.dn) / den), tol);
                EXPECT_LT(std::abs(s.dn - (p.dn * q.dn - m * p.sn * p.cn * q.sn * q.cn) / den),
                          tol);
            }
        }
    }
}

TEST(EllipticComplex, PeriodsAndAxes) {
    // The ends m = 0 and m = 1 are left out because K(1 - m) or K(m) is infinite there and no
    // finite period exists to shift by.
    for (double m : {0.2, 0.5, 0.9}) {
        SCOPED_TRACE(m);
        const double K = elltest::ref_K(m), Kp = elltest::ref_K(1 - m);
        const cplx w(0.37, 0.21);
        const CJac j = cjacobi(m, w);
        // a is shifted by 4K and not 2K, because sn changes sign over 2K.
        const CJac a = cjacobi(m, w + 4.0 * K), b = cjacobi(m, w + cplx(0, 2 * Kp)),
                   c = cjacobi(m, w + cplx(2 * K, 2 * Kp));
        EXPECT_LT(std::abs(a.sn - j.sn), 1e-14); // 4K
        EXPECT_LT(std::abs(b.sn - j.sn), 1e-14); // 2iK'
        EXPECT_LT(std::abs(b.cn + j.cn), 1e-14); // cn changes sign over 2iK'
        EXPECT_LT(std::abs(c.dn + j.dn), 1e-14); // dn over 2K + 2iK'
        // Real axis: the real functions; imaginary axis: Jacobi's imaginary
        // transformation on the real functions of parameter 1 - m.
        for (double x : {0.3, 1.7, -2.4}) {
            const CJac r = cjacobi(m, cplx(x, 0));
            double cn, sn, dn;
            bs_long rc = RC_OK;
            // The first argument is the complementary parameter, so 1 - m here means the same m as
            // in cjacobi. The comparisons that follow are exact: on the real axis the complex
            // routine must give the same bits as the real one and zero imaginary parts.
            BSjacobikm(1 - m, x, &cn, &sn, &dn, &rc);
            EXPECT_EQ(r.sn, cplx(sn, 0));
            EXPECT_EQ(r.cn, cplx(cn, 0));
            EXPECT_EQ(r.dn, cplx(dn, 0));
            const CJac i = cjacobi(m, cplx(0, x));
            // Passing m as the complement selects parameter 1 - m. This overwrites cn, sn and dn,
            // so the real axis checks have to come first. The expected values are sn(ix | m) = i
            // sn / cn, cn(ix | m) = 1 / cn and dn(ix | m) = dn / cn.
            BSjacobikm(m, x, &cn, &sn, &dn, &rc);
            EXPECT_NEAR(std::abs(i.sn - cplx(0, sn / cn)), 0, 1e-15 * std::abs(i.sn));
            EXPECT_NEAR(std::abs(i.cn - 1 / cn), 0, 1e-15 * std::abs(i.cn));
            EXPECT_NEAR(std::abs(i.dn - dn / cn), 0, 1e-15 * std::abs(i.dn));
        }
    }
}

TEST(EllipticComplex, ParametersZeroAndOneAreCircularAndHyperbolic) {
    // m = 0: sin, cos, 1; m = 1: tanh, sech, sech, for every argument.
    for (cplx w : kArgs) {
        // The bounds for o grow towards the poles of tanh and sech at odd multiples of i pi/2. At
        // w = -0.4 + 1.5i, |sech w| is about 2.4, so the bound there is about 3.4e-14.
        const CJac z = cjacobi(0.0, w), o = cjacobi(1.0, w);
        EXPECT_LT(std::abs(z.sn - std::sin(w)), 1e-14 * (1 + std::abs(z.sn))) << w;
        EXPECT_LT(std::abs(z.cn - std::cos(w)), 1e-14 * (1 + std::abs(z.cn))) << w;
        EXPECT_LT(std::abs(z.dn - 1.0), 1e-15) << w;
        EXPECT_LT(std::abs(o.sn - std::tanh(w)), 1e-14 * (1 + std::abs(o.sn))) << w;
        EXPECT_LT(std::abs(o.cn - 1.0 / std::cosh(w)), 1e-14 * (1 + std::abs(o.cn))) << w;
        EXPECT_LT(std::abs(o.dn - 1.0 / std::cosh(w)), 1e-14 * (1 + std::abs(o.dn))) << w;
    }
}

TEST(EllipticComplex, IntegralOfComplexAmplitudeMatchesQuadrature) {
    for (double m : {0.0, 0.3, 0.7, 1.0, -0.5}) {
        // Every |Re z| is below pi/2. For 0 < m < 1 the radicand 1 - m sin^2 can become negative
        // real only on lines such as Re z = pi/2, so the principal root in ref_F does not jump
        // along these segments.
        for (cplx z :
             {cplx(0.7, 0.4), cplx(0.2, -0.9), cplx(-1.0, 0.5), cplx(1.4, 0.1), cplx(0.9, 1.2)}) {
            SCOPED_TRACE(testing::Message() << "m " << m << " z " << z);
            const cplx u = arcsnc(m, z), ref = ref_F(z, m);
            EXPECT_LT(std::abs(u - ref), 1e-13 * (1 + std::abs(ref)));
        }
    }
}

TEST(EllipticComplex, InverseReproducesSineAndCosine) {
    // Also beyond |Re z| = pi/2, where the amplitude is reduced by pi.
    for (double m : {0.0, 0.25, 0.6, 0.95, 1.0, -2.0}) {
        for (double x : {-4.0, -2.0, -1.0, 0.0, 0.4, 1.2, 1.5707963267948966, 2.0, 3.5}) {
            for (double y : {-1.5, -0.3, 0.0, 0.2, 1.0}) {
                // F(x | 1) diverges at x = pi/2. Of the listed x only 1.5707963267948966 has a
                // cosine this small, so just one combination is skipped; with y != 0 the same x is
                // still tested.
                if (m == 1.0 && std::fabs(std::cos(x)) < 1e-3 && y == 0.0) continue; // log pole
                SCOPED_TRACE(testing::Message() << "m " << m << " z " << x << " " << y);
                const cplx z(x, y);
                const cplx u = arcsnc(m, z);
                const CJac j = cjacobi(m, u);
                const double tol = 4e-14 * (1 + std::abs(std::sin(z)));
                EXPECT_LT(std::abs(j.sn - std::sin(z)), tol);
                // The sine alone cannot tell z from pi - z. For example, 2 and pi - 2 share a sine
                // but have opposite cosines, so this check catches a wrong reduction by pi.
                EXPECT_LT(std::abs(j.cn - std::cos(z)), tol);
            }
        }
    }
}

TEST(EllipticComplex, SignsSymmetryAndDifferences) {
    for (double m : {0.3, 0.8}) {
        for (cplx z : {cplx(0.6, 0.5), cplx(1.1, -0.4), cplx(0.0, 0.8), cplx(0.9, 0.0)}) {
            const double p[2] = {z.real(), z.imag()}, n[2] = {-z.real(), -z.imag()};
            double a[2], b[2];
            bs_long rc = RC_OK;
            BSarcsnc1(m, 1 - m, p, a, &rc);
            ASSERT_EQ(rc, RC_OK);
            BSarcsnc1(m, 1 - m, n, b, &rc);
            ASSERT_EQ(rc, RC_OK);
            // F is odd in z, and the sign flip must be exact, without a tolerance.
            EXPECT_EQ(b[0], -a[0]);
            EXPECT_EQ(b[1], -a[1]);
            // Starting from 1 makes an output that was never written fail the zero checks.
            double d[2] = {1, 1};
            BSintgphic(p, p, m, d, &rc);
            ASSERT_EQ(rc, RC_OK);
            EXPECT_EQ(d[0], 0.0);
            EXPECT_EQ(d[1], 0.0);
        }
        // Real and imaginary axes of BSarcsnc1.
        const double re[2] = {0.8, 0.0}, im[2] = {0.0, 0.6};
        double a[2], f = 0;
        bs_long rc = RC_OK;
        BSarcsnc1(m, 1 - m, re, a, &rc);
        // BSarcsn also takes the complementary parameter first, so both calls describe the same m.
        BSarcsn(1 - m, 0.8, &f, &rc);
        EXPECT_EQ(a[0], f);
        EXPECT_EQ(a[1], 0.0);
        BSarcsnc1(m, 1 - m, im, a, &rc);
        EXPECT_EQ(a[0], 0.0);
        // On the imaginary axis F(iy | m) = i F(atan(sinh y) | 1 - m). For y = 0.6 the real
        // amplitude is about 0.567.
        EXPECT_NEAR(a[1], elltest::ref_F(std::atan(std::sinh(0.6)), 1 - m), 1e-15);
        const double z0[2] = {0.2, 0.1}, z1[2] = {0.9, -0.3};
        double d[2];
        BSintgphic(z0, z1, m, d, &rc);
        // The result is end minus start, and exact equality requires it to match the subtraction
        // of the two separate integrals bit for bit.
        const cplx want = arcsnc(m, {0.9, -0.3}) - arcsnc(m, {0.2, 0.1});
        EXPECT_EQ(cplx(d[0], d[1]), want);
    }
}

TEST(EllipticComplex, BadArgumentsAreRejected) {
    const double w[2] = {NAN, 0.0};
    double c[2], s[2], d[2], u[2];
    bs_long rc = RC_OK;
    // Clearing first ensures that the count below includes only entries made by the rejected call.
    VStest_trace_clear();
    BSjacobikmc(0.5, w, c, s, d, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_GE(VStest_trace_count(), 1);
    // Without this reset the RC_INVALID left by the previous call would satisfy the next check
    // even if that call reported nothing.
    rc = RC_OK;
    BSarcsnc(0.5, w, u, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    BSintgphic(nullptr, w, 0.5, u, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
