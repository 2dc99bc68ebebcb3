// Gauss-Legendre rules, Legendre fits and series evaluation against exact
// integrals and the three-term recurrence.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_complex.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"

namespace {

// Checks Gauss-Legendre nodes and weights, the fitting of Legendre series from samples at those
// nodes, series evaluation and complex arithmetic. The helper here computes a Legendre polynomial
// by its recurrence and is the independent reference for both nodes and series. Nodes come first
// in the fit test, since the samples handed to BShifit must be taken at the nodes of the same n.
double legendre(int k, double x) {
    double p0 = 1, p1 = x;
    if (k == 0) return 1;
    for (int j = 2; j <= k; ++j) {
        // For j = 2 and x = 0.5 this gives (3 * 0.5 * 0.5 - 1) / 2 = -0.125.
        const double p2 = ((2 * j - 1) * x * p1 - (j - 1) * p0) / j;
        p0 = p1, p1 = p2;
    }
    return p1;
}

TEST(GaussRule, NodesAreSymmetricAscendingZerosOfPn) {
    for (bs_long n : {1, 2, 3, 4, 10, 20, 40, 63, 80, 160, 500}) {
        SCOPED_TRACE(n);
        const double *x = nullptr, *w = nullptr;
        bs_long rc = RC_OK;
        BSextrtlgd(n, &x, &rc);
        BSextrtlgdw(n, &w, &rc);
        ASSERT_EQ(rc, RC_OK);
        double wsum = 0.0;
        for (bs_long k = 0; k < n; ++k) {
            if (k > 0) {
                EXPECT_LT(x[k - 1], x[k]);
            }
            // The comparison is exact, so for odd n the middle node has to be zero itself.
            EXPECT_EQ(x[n - 1 - k], -x[k]);
            EXPECT_NEAR(legendre((int)n, x[k]), 0.0, 1e-13 * n);
            wsum += w[k];
        }
        // The weights integrate the constant 1 over [-1, 1], which gives 2.
        EXPECT_NEAR(wsum, 2.0, 1e-14 * n);
    }
    bs_long rc = RC_OK;
    const double *x = nullptr;
    BSextrtlgd(0, &x, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(GaussRule, HalfWeightTable) {
    // n = 4: weights (18 + sqrt 30)/36 and (18 - sqrt 30)/36, inner pair first.
    EXPECT_NEAR(BShitab[1], (18 + std::sqrt(30.0)) / 72, 1e-16);
    EXPECT_NEAR(BShitab[2], (18 - std::sqrt(30.0)) / 72, 1e-16);
    EXPECT_DOUBLE_EQ(BShitab[0], 0.5); // n = 2: weight 1
}

TEST(LegendreFit, RecoversPolynomialSeries) {
    const std::vector<double> c = {0.5, -1, 0.25, 2, 0, -0.75};
    // A degree 5 series has six coefficients, so n = 6 is the smallest usable rule. It is still
    // exact, as the products to integrate reach degree 10 and the rule covers 2 * 6 - 1 = 11.
    for (bs_long n : {6, 10, 80}) {
        const double *x = nullptr;
        bs_long rc = RC_OK;
        BSextrtlgd(n, &x, &rc);
        std::vector<double> f(n), got(6);
        for (bs_long k = 0; k < n; ++k) BShornlgd(5, c.data(), x[k], &f[k]);
        BShifit(n, 5, f.data(), got.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], c[k], 1e-14);
    }
    std::vector<double> f(4), out(4);
    bs_long rc = RC_OK;
    // Degree 4 needs five coefficients, more than four samples can determine.
    BShifit(4, 4, f.data(), out.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(SeriesValues, LegendreClenshawAndPowerHorner) {
    const double c[] = {1.5, -2, 0.5, 3, -1, 0.25, 0.125};
    // The value 1.7 lies outside [-1, 1], where the series must still agree as a polynomial.
    for (double x : {-1.0, -0.3, 0.0, 0.7, 1.0, 1.7}) {
        double v = 0.0, ref = 0.0;
        BShornlgd(6, c, x, &v);
        for (int k = 0; k <= 6; ++k) ref += c[k] * legendre(k, x);
        EXPECT_NEAR(v, ref, 1e-14 * 10);
        BShorncan(6, c, x, &v);
        ref = 0.0;
        for (int k = 0; k <= 6; ++k) ref += c[k] * std::pow(x, k);
        EXPECT_NEAR(v, ref, 1e-13);
    }
    // v starts at 1, so a zero afterwards must have been written by the call on the empty series.
    double v = 1;
    BShorncan(-1, c, 0.3, &v);
    EXPECT_EQ(v, 0.0);
    BSzerlgd1(6, c, &v);
    double ref = 0;
    for (int k = 0; k <= 6; ++k) ref += c[k] * legendre(k, 0.0);
    EXPECT_NEAR(v, ref, 1e-15);
}

TEST(ComplexArithmetic, RootReciprocalQuotientProduct) {
    const double zs[][2] = {{4, 0}, {-4, 0}, {3, 4}, {-3, -4}, {0, 2}, {1e300, 1e300}};
    for (const auto &z : zs) {
        double r, i;
        BSdsqrtc(z[0], z[1], &r, &i);
        EXPECT_GE(r, 0.0);
        const double scale = std::hypot(z[0], z[1]);
        if (scale < 1e200) {
            EXPECT_NEAR(r * r - i * i, z[0], 1e-15 * scale);
            EXPECT_NEAR(2 * r * i, z[1], 1e-15 * scale);
        }
        double u, v;
        // For {1e300, 1e300} the squared modulus exceeds the range of a double although the
        // reciprocal, about 5e-301 per part, does not, so the division has to be scaled.
        BSinvc(z[0], z[1], &u, &v);
        EXPECT_NEAR(u * z[0] - v * z[1], 1.0, 1e-15);
        EXPECT_NEAR(u * z[1] + v * z[0], 0.0, 1e-15);
    }
    double q, p;
    BSdivc(1, 2, 3, 4, &q, &p); // (1 + 2i)/(3 + 4i) = (11 + 2i)/25
    EXPECT_NEAR(q, 11.0 / 25, 1e-16);
    EXPECT_NEAR(p, 2.0 / 25, 1e-16);
    // The product undoes the quotient, and may write over its inputs.
    double a = q, b = p;
    BSmultc(a, b, 3, 4, &a, &b);
    EXPECT_NEAR(a, 1.0, 1e-15);
    EXPECT_NEAR(b, 2.0, 1e-15);
    BSmultc(0, 1, 0, 1, &a, &b); // i^2
    EXPECT_EQ(a, -1.0);
    EXPECT_EQ(b, 0.0);
}

} // namespace
