// Truncation of Legendre series, Legendre
// rows to Bezier form and to uniform B-spline poles, each checked by
// evaluating the result against the input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_testing.h"

namespace {

// Sums the series term by term with std::legendre, so the reference does not depend on the
// routines under test. Coefficient k belongs to P_k, and c must hold d + 1 values.
double leg_series(const double *c, int d, double x) {
    double s = 0.0;
    for (int k = 0; k <= d; ++k) s += c[k] * std::legendre((unsigned)k, x);
    return s;
}

// Gives repeatable coefficients of mixed sign whose size falls like 1 / (1 + decay * i). A smaller
// decay keeps the high degrees significant.
std::vector<double> coefs(size_t n, double seed, double decay = 0.5) {
    std::vector<double> c(n);
    for (size_t i = 0; i < n; ++i)
        c[i] = std::sin(seed + 1.3 * (double)i) / (1.0 + decay * (double)i);
    return c;
}

// Binomials are formed from gamma values in double, which is still in range at degree 40. At s = 0
// and s = 1 the sum relies on std::pow(0, 0) being 1, which leaves just b[0] or b[d].
double bernstein_value(const double *b, int d, double s) {
    double v = 0.0;
    for (int j = 0; j <= d; ++j)
        v += b[j] * std::tgamma(d + 1.0) / (std::tgamma(j + 1.0) * std::tgamma(d - j + 1.0)) *
             std::pow(s, j) * std::pow(1 - s, d - j);
    return v;
}

TEST(VarsellLegendre, TruncationRule) {
    const double c[5] = {1.0, -0.5, 0.02, -0.004, 0.001};
    struct Case {
        double tol;
        bs_long deg;
    } cases[] = {{0.0, 4}, {0.001, 4}, {0.0011, 3}, {0.005, 3}, {0.0051, 2}, {0.03, 1}, {2.0, -1}};
    for (const Case &k : cases) {
        bs_long deg = 77;
        BStrunclgd(4, c, k.tol, &deg);
        EXPECT_EQ(deg, k.deg) << k.tol;
    }
}

TEST(VarsellLegendre, VectorTruncationBetweenBounds) {
    // ndim 2, degree 4; vector norms by index: 1, 0.5, 0.05, 0.005, 0.003.
    const double c[10] = {1, 0.3, 0.03, 0.003, 0.003, 0, 0.4, 0.04, 0.004, 0};
    bs_long rc = RC_OK, deg = 0;
    double err = 0.0;
    // Has room for 2 rows at the largest permitted degree, 2 * (8 + 1) = 18 values. The filler 9.0
    // makes an entry that was never written differ from a padded zero.
    std::vector<double> out(20, 9.0);
    BScnvlg1lg2(2, 4, c, 0.01, 0, 4, &deg, out.data(), &err, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Dropping degrees 4 and 3 costs 0.003 + 0.005 = 0.008, below 0.01. Dropping degree 2 as well
    // would add 0.05, so it stays.
    EXPECT_EQ(deg, 2);
    EXPECT_NEAR(err, 0.003 + 0.005, 1e-15);
    EXPECT_EQ(out[3], 0.0); // row 1 starts at deg + 1
    EXPECT_EQ(out[4], 0.4);
    // Degree above the maximum is reduced whatever the error.
    BScnvlg1lg2(2, 4, c, 0.0, 0, 1, &deg, out.data(), &err, &rc);
    EXPECT_EQ(deg, 1);
    // Below the minimum: zero padding.
    BScnvlg1lg2(2, 4, c, 1.0, 6, 8, &deg, out.data(), &err, &rc);
    // The minimum degree 6 overrides the tolerance, and rows are now 7 values apart. Entries 5 and
    // 6 of the first row are padding, and out[8] is the second coefficient of the second row.
    EXPECT_EQ(deg, 6);
    EXPECT_EQ(out[4], 0.003);
    EXPECT_EQ(out[6], 0.0);
    EXPECT_EQ(out[8], 0.4);
    // A minimum degree above the maximum leaves no permitted degree, so the call is refused.
    BScnvlg1lg2(2, 4, c, 1.0, 3, 2, &deg, out.data(), &err, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(VarsellLegendre, LegendreRowsToBezier) {
    for (int d : {0, 1, 2, 5, 16, 40}) {
        // The Bezier coefficients of P_n reach C(n, n/2); the reference
        // evaluation loses digits in proportion.
        const double scale = std::tgamma(d + 1.0) / std::pow(std::tgamma(d / 2 + 1.0), 2);
        auto c = coefs(2 * (size_t)(d + 1), d, 0.1);
        std::vector<double> b(2 * (size_t)(d + 1));
        bs_long rc = RC_OK;
        BScvlgdtbez(d, 2, c.data(), b.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int r = 0; r < 2; ++r)
            for (double s : {0.0, 0.15, 0.5, 0.77, 1.0}) {
                // The Bezier parameter s runs over 0 to 1 and the Legendre variable over -1 to 1,
                // hence 2 * s - 1.
                const double ref = leg_series(c.data() + r * (d + 1), d, 2 * s - 1);
                EXPECT_NEAR(bernstein_value(b.data() + r * (d + 1), d, s), ref, 1e-13 * scale) << d;
            }
    }
}

// Spline rows as a 3-D curve (rows x, y, z) evaluated by the B-spline
// evaluator, against the Legendre rows at t = 2u - 1.
double spline_error(const double *lgd, int d, const double *poles, bs_long n, bs_long k) {
    // The poles arrive as one row per coordinate, while a curve stores x, y, z together, so they
    // are transposed while being copied. The result is the largest distance over 401 samples, not
    // a proven bound between them.
    bspline_curve *cv = nullptr;
    bs_long rc = RC_OK;
    BSalloccv((bs_short)k, n, 0, 0, &cv, &rc);
    EXPECT_EQ(rc, RC_OK);
    for (bs_long i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a) cv->poles[3 * i + a] = poles[a * n + i];
    // L is the number of equal spans between k-fold end knots. For n = 6 and k = 4 it is 3, giving
    // interior knots 1/3 and 2/3.
    const bs_long L = n - k + 1;
    for (bs_long i = 0; i < n + k; ++i)
        cv->knots[i] = i < k ? 0.0 : i >= n ? 1.0 : (double)(i - k + 1) / (double)L;
    double worst = 0.0;
    for (int q = 0; q <= 400; ++q) {
        const double u = q / 400.0;
        double p[3];
        BScveval(cv, u, 0, p, &rc);
        double e2 = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double e = p[a] - leg_series(lgd + a * (d + 1), d, 2 * u - 1);
            e2 += e * e;
        }
        worst = std::max(worst, std::sqrt(e2));
    }
    BSfreecv(&rc, cv);
    return worst;
}

TEST(VarsellLegendre, UniformBsplinePolesWithinTolerance) {
    struct Case {
        int degree;
        bs_long order;
        double tol;
    } cases[] = {{3, 4, 0.0},   {2, 6, 0.0},   {8, 4, 1e-3},
                 {12, 4, 1e-6}, {10, 3, 1e-4}, {6, 2, 1e-2}};
    for (const Case &c : cases) {
        auto lgd = coefs(3 * (size_t)(c.degree + 1), c.degree);
        bs_long n = 0, rc = RC_OK;
        double *poles = nullptr;
        BSlgdbspl(c.degree, 3, lgd.data(), c.order, c.tol, &n, &poles, &rc);
        ASSERT_EQ(rc, RC_OK) << c.degree;
        // When the order can hold the whole polynomial, one span is enough and the pole count
        // equals the order: degree 2 at order 6 gives 6 poles.
        if (c.order - 1 >= c.degree) {
            EXPECT_EQ(n, c.order);
        }
        const double err = spline_error(lgd.data(), c.degree, poles, n, c.order);
        // Tolerance 0 asks for an exact representation, but the evaluation still rounds, so the
        // limit never goes below 1e-13.
        EXPECT_LE(err, std::max(c.tol, 1e-13)) << c.degree << " " << c.order;
        // The ends interpolate the curve's ends.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(poles[a * n], leg_series(lgd.data() + a * (c.degree + 1), c.degree, -1),
                        1e-13);
            EXPECT_NEAR(poles[a * n + n - 1],
                        leg_series(lgd.data() + a * (c.degree + 1), c.degree, 1), 1e-13);
        }
        // The pole array is allocated by BSlgdbspl and belongs to the caller, who releases it with
        // BSdbgfree. The zero counts after the loop depend on this.
        BSdbgfree(poles);
    }
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(VarsellLegendre, UniformBsplinePolesErrors) {
    const double c[3] = {1, 2, 3};
    bs_long n = 0, rc = RC_OK;
    double *poles = nullptr;
    BSlgdbspl(2, 1, c, 0, 1e-3, &n, &poles, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    const double bad[3] = {1, NAN, 3};
    BSlgdbspl(2, 1, bad, 4, 1e-3, &n, &poles, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    // An unreachable tolerance ends with RC_IMPRECISE and no array.
    BSlgdbspl(2, 1, c, 2, -1.0, &n, &poles, &rc);
    EXPECT_EQ(rc, RC_IMPRECISE);
    EXPECT_EQ(poles, nullptr);
    EXPECT_EQ(VStest_live_owned(), 0);
}

} // namespace
