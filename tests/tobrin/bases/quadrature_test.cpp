// Gauss quadrature, arc lengths and elementary functions against exact
// integrals, known lengths and the run time's functions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

// The integrand x^k is sampled at the n nodes, and its integral over [-1, 1] is 0 for odd k and 2
// / (k + 1) for even k. An n-point Gauss rule is exact up to degree 2n - 1: for n = 2 the nodes
// are +-1/sqrt(3), and k = 2 gives 1/3 + 1/3 = 2/3.
TEST(Integval, ExactForDegreeUpTo2nMinus1) {
    for (bs_long n : {2, 4, 10, 20, 40, 80, 160}) {
        SCOPED_TRACE(n);
        const double *x = nullptr;
        bs_long rc = RC_OK;
        BSextrtlgd(n, &x, &rc);
        std::vector<double> f(n);
        for (int k : {0, 1, 2, (int)n, (int)(2 * n - 2), (int)(2 * n - 1)}) {
            for (bs_long i = 0; i < n; ++i) f[i] = std::pow(x[i], k);
            double r = -1;
            BSintegval(n, f.data(), &r, &rc);
            ASSERT_EQ(rc, RC_OK);
            const double exact = k % 2 ? 0.0 : 2.0 / (k + 1);
            EXPECT_NEAR(r, exact, 1e-14 * std::sqrt((double)n)) << "x^" << k;
        }
    }
}

TEST(Integval, RejectsNodeCountsOutsideTheSet) {
    for (bs_long n : {0, 3, 5, 81, -2}) {
        double f[200] = {}, r = 0;
        bs_long rc = RC_OK;
        // Cleared for each n, so that the count of 1 below belongs to this call alone.
        VStest_trace_clear();
        BSintegval(n, f, &r, &rc);
        EXPECT_EQ(rc, RC_INVALID);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSintegval");
    }
}

TEST(ArcLength, KnownCurves) {
    struct Case {
        const char *name;
        bs_long d, ndim;
        std::vector<double> can;
        bool rational;
        double length;
    };
    // Coefficients are stored one coordinate after another, d + 1 powers each, with the weight row
    // last when rational is set; t runs over [-1, 1]. The slanted line (1 + 3t, -2 + 4t) has speed
    // 5, hence length 10. In the last case (2t, 2t^2) over the weight 2 is the parabola (t, t^2)
    // again, so both lengths must agree.
    const std::vector<Case> cases = {
        {"line", 1, 3, {0, 1, 0, 0, 0, 0}, false, 2.0},
        {"slanted line", 1, 2, {1, 3, -2, 4}, false, 10.0},
        {"parabola", 2, 2, {0, 1, 0, 0, 0, 1}, false, std::sqrt(5.0) + std::asinh(2.0) / 2},
        {"point", 0, 3, {1, 2, 3}, false, 0.0},
        // Half unit circle: (1 - t^2, 2t) / (1 + t^2).
        {"half circle", 2, 2, {1, 0, -1, 0, 2, 0, 1, 0, 1}, true, M_PI},
        {"line, unit weight", 1, 2, {1, 3, -2, 4, 1, 0}, true, 10.0},
        {"parabola, weight 2",
         2,
         2,
         {0, 2, 0, 0, 0, 2, 2, 0, 0},
         true,
         std::sqrt(5.0) + std::asinh(2.0) / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double len = -1;
        bs_long rc = RC_OK;
        if (c.rational)
            BSarclencar(c.d, c.ndim, c.can.data(), &len, &rc);
        else
            BSarclencap(c.d, c.ndim, c.can.data(), &len, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(len, c.length, 1e-13);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(ArcLength, ScratchFailureIsReported) {
    const double can[] = {0, 1, 0, 0};
    double len;
    bs_long rc = RC_OK;
    VStest_fail_nth_alloc(1);
    BSarclencap(1, 2, can, &len, &rc);
    // Reset before the checks, so that the injected failure cannot reach a later allocation.
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(Arcsin, MatchesComplexArcsine) {
    struct Case {
        double x, a;
    };
    const std::vector<Case> cases = {{0.5, 0},     {-0.3, 0},     {1, 0},     {0.5, 0.7},
                                     {-0.2, -1.5}, {0, 2},        {2, 0.5},   {-2, 0.5},
                                     {3, -1},      {-2.5, -0.25}, {0.9, 0.05}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " + i " << c.a);
        double re, im;
        bs_long rc = RC_OK;
        BSarcsin(c.x, c.a, &re, &im, &rc);
        ASSERT_EQ(rc, RC_OK);
        // The table leaves out a = 0 with |x| > 1, where std::asin picks the side of the cut from
        // the sign of the zero; those points are checked separately below.
        const std::complex<double> ref = std::asin(std::complex<double>(c.x, c.a));
        EXPECT_NEAR(re, ref.real(), 1e-12);
        EXPECT_NEAR(im, ref.imag(), 1e-12);
        // sin of the result gives the argument back.
        const std::complex<double> back = std::sin(std::complex<double>(re, im));
        EXPECT_NEAR(back.real(), c.x, 1e-11);
        EXPECT_NEAR(back.imag(), c.a, 1e-11);
    }
    // On the cut (a = 0, |x| > 1): pi/2 sign(x) + i acosh|x|.
    for (double x : {2.0, -2.0, 10.0}) {
        double re, im;
        bs_long rc = RC_OK;
        BSarcsin(x, 0.0, &re, &im, &rc);
        EXPECT_DOUBLE_EQ(re, std::copysign(M_PI_2, x));
        EXPECT_NEAR(im, std::acosh(std::fabs(x)), 1e-15);
    }
}

// The range rules out the textbook log(x + sqrt(x^2 + 1)): at 1e200 the square overflows, and at
// 1e-300 the sum rounds to 1 and the result to 0.
TEST(Argsinh, AccurateForEverySign) {
    for (double x : {0.0, 1e-300, 1e-10, 0.5, 1.0, 30.0, 1e7, 1e10, 1e200}) {
        for (double s : {1.0, -1.0}) {
            const double v = BSargsinh(s * x);
            EXPECT_EQ(v, -BSargsinh(-s * x)); // odd
            // sinh amplifies the rounding of v by |v|.
            if (x > 0) {
                // A ratio, so that tiny and huge x are held to the same relative accuracy; x = 0
                // would divide by zero. For x = 1e200, v is about 461 and the bound about 4e-13.
                EXPECT_NEAR(std::sinh(v) / (s * x), 1.0, 4 * DBL_EPSILON * (1 + std::fabs(v)));
            }
        }
    }
    EXPECT_EQ(BSargsinh(0.0), 0.0);
}

TEST(Sine, AccurateOddAndContinuous) {
    double worst = 0.0;
    for (int k = -20000; k <= 20000; ++k) {
        const double x = 1.5707963267948966 * k / 20000.0;
        double s;
        BSsin(x, &s);
        worst = std::max(worst, std::fabs(s - std::sin(x)));
        double m;
        BSsin(-x, &m);
        EXPECT_EQ(m, -s);
    }
    EXPECT_LT(worst, 4e-16);
    const double bounds[] = {
        0.7853981633974483,    0.48166996739609136,         0.23776702212227438,
        0.08820389530342437,   0.02013349784099904,         0.0015579492376963544,
        5.289911774630049e-06, M_PI_2 - 0.6442719309119693, M_PI_2 - 0.0001797633735803486};
    // Looks for a jump at each listed point by comparing the doubles just below and just above it.
    // The true sine changes by at most about 2e-16 between them.
    for (double b : bounds) {
        double lo, hi;
        BSsin(std::nextafter(b, 0.0), &lo);
        BSsin(std::nextafter(b, 2.0), &hi);
        EXPECT_NEAR(lo, hi, 4e-16) << b;
    }
    double one, tiny;
    BSsin(1.5707963267948966, &one);
    EXPECT_EQ(one, 1.0);
    BSsin(1e-6, &tiny);
    // Pins the exact product for a small argument. The factor is about 2.8e-12 below 1, where the
    // true ratio sin(x)/x is only 1.7e-13 below it; the absolute difference, about 2.6e-18, is far
    // inside the 4e-16 allowed above.
    EXPECT_EQ(tiny, 0.9999999999972017 * 1e-6);
}

} // namespace
