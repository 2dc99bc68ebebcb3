// Basis matrices against the binomial identities, power-form polynomials,
// and power-form spans of curves and surfaces against evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/textform/basis_spans.h"
#include "tests/support/knot_fixtures.hpp"

namespace {

// Checks conversions between Bernstein and power form against independent arithmetic. The two
// basis matrices are compared with small hand-worked cases, multiplied together and evaluated row
// by row. Power-form coefficients, four per power with the weight last, are then turned into
// Bezier curves or taken from spans of curves and surfaces. They are summed in the tests, divided
// by the weight and compared with the library's own evaluation. The span tests also fix which
// indices are valid and how an empty span is reported.
TEST(BasisMatrices, SmallCaseAndTransposition) {
    double m[9], mt[9];
    bs_long rc = -1;
    BSbincof(3, 0, m, &rc);
    ASSERT_EQ(rc, RC_OK);
    // Row i holds the power coefficients of Bernstein polynomial i: 1 - 2t + t^2 is (1 - t)^2,
    // then 2t - 2t^2, then t^2.
    const double want[] = {1, -2, 1, 0, 2, -2, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], want[i]);
    BSbincof(3, 1, mt, &rc);
    // With the flag set to 1 the same matrix comes out with rows and columns exchanged.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(mt[3 * j + i], m[3 * i + j]);
    BSrevbincof(3, 0, m, &rc);
    // Here row j writes t^j in Bernstein polynomials: the middle row says t = 0.5 B1 + B2. These
    // entries are exact in binary, so equality is tested without a tolerance.
    const double rev[] = {1, 1, 1, 0, 0.5, 1, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], rev[i]);
    BSbincof(0, 0, m, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(BasisMatrices, ProductIsTheIdentityAndRowsAreBernsteinPolynomials) {
    for (bs_long n = 1; n <= 16; ++n) {
        std::vector<double> a(n * n), b(n * n);
        bs_long rc = RC_OK;
        BSbincof(n, 0, a.data(), &rc);
        BSrevbincof(n, 0, b.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (bs_long i = 0; i < n; ++i)
            for (bs_long j = 0; j < n; ++j) {
                double s = 0;
                for (bs_long l = 0; l < n; ++l) s += a[i * n + l] * b[l * n + j];
                // The entries grow quickly with n and so does the rounding error; the tolerance
                // doubles with each order.
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-9 * std::pow(2.0, (double)n)) << n;
            }
        // Row i at t equals C(n-1, i) t^i (1-t)^(n-1-i).
        const double t = 0.3;
        for (bs_long i = 0; i < n; ++i) {
            double v = 0, tp = 1;
            for (bs_long j = 0; j < n; ++j, tp *= t) v += a[i * n + j] * tp;
            double c = 1;
            // Builds C(n-1, i) factor by factor, and each division comes out whole: for n = 4 and
            // i = 2 it goes 1, 3, 3.
            for (bs_long q = 0; q < i; ++q) c = c * (n - 1 - q) / (q + 1);
            EXPECT_NEAR(v, c * std::pow(t, i) * std::pow(1 - t, n - 1 - i), 1e-9);
        }
    }
}

TEST(PowerForms, BezierOfASegmentAndReparameterisation) {
    // Groups of x, y, z, w, constant term first: the point (0, 0, 0) with weight 1, then the step
    // (1, 2, 3). The segment therefore ends at (1, 2, 3).
    const double coef[] = {0, 0, 0, 1, 1, 2, 3, 0};
    double poles[6], knots[4], w[2];
    bspline_curve out{};
    out.poles = poles, out.knots = knots, out.weights = w;
    bs_long rc = RC_OK;
    BScprbz(2, 0, coef, 0.0, 5.0, 0, &out, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double wp[] = {0, 0, 0, 1, 2, 3}, wk[] = {0, 0, 5, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(poles[i], wp[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(knots[i], wk[i]);
    // A polynomial result clears the weights pointer although the caller supplied an array.
    EXPECT_EQ(out.weights, nullptr);
    // A rational cubic segment: the Bezier curve equals the quotient.
    const double c3[] = {1, 0, 2, 1, 2, 1, -1, 0.5, -1, 3, 0, 0.2, 0.5, -1, 1, -0.3};
    double p3[12], k3[8], w3[4];
    bspline_curve b3{};
    b3.poles = p3, b3.knots = k3, b3.weights = w3;
    BScprbz(4, 1, c3, 2.0, 4.0, 1, &b3, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i <= 10; ++i) {
        const double s = i / 10.0;
        double h[4] = {0, 0, 0, 0}, p[3];
        // Horner's scheme from the highest power down, over all four components. The weight 1 +
        // 0.5 s + 0.2 s^2 - 0.3 s^3 stays positive on [0, 1], so the division below is defined.
        for (int L = 3; L >= 0; --L)
            for (int c = 0; c < 4; ++c) h[c] = h[c] * s + c3[4 * L + c];
        // The coefficients use s in [0, 1] while the curve lives on [2, 4], hence 2 + 2 s.
        BScveval(&b3, 2.0 + 2.0 * s, 0, p, &rc);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], h[c] / h[3], 1e-12);
    }
    const bs_short two = 2;
    const double sq[] = {0, 0, 1}, a = 1, sc = 2;
    double q[3];
    // Substituting 1 + 2t into t^2 gives 1 + 4t + 4t^2.
    EXPECT_TRUE(BSnewpoly1(&rc, &two, sq, &a, &sc, q));
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[1], 4);
    EXPECT_EQ(q[2], 4);
    // Degree 0 is the smallest case: the value is the constant whatever x is.
    const bs_short zero = 0;
    const double x = 7, c0[] = {3.5};
    double v = 0;
    EXPECT_TRUE(BSpoly1(&rc, &zero, c0, &x, &v));
    EXPECT_EQ(v, 3.5);
}

TEST(PowerForms, ValuesAndDerivatives) {
    // x = 1 + 2t + 3t^2, so at t = 1 the value is 6, the first derivative 2 + 6 = 8 and the second
    // 6. The coefficients keep a stride of four although dim is 3, while the results are packed in
    // threes.
    const double coef[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    const bs_long np = 1, order = 3, nd = 2, dim = 3;
    const double t = 1;
    double pts[9];
    bs_long rc = RC_OK;
    EXPECT_TRUE(BSpolyeval(&rc, &np, &t, &order, coef, &nd, &dim, pts, nullptr));
    EXPECT_EQ(pts[0], 6);
    EXPECT_EQ(pts[3], 8);
    EXPECT_EQ(pts[6], 6);
    // An order of 17 is reported as unsupported, not as invalid.
    const bs_long big = 17;
    EXPECT_FALSE(BSpolyeval(&rc, &np, &t, &big, coef, &nd, &dim, pts, nullptr));
    EXPECT_EQ(rc, RC_UNSUPPORTED);
}

// Seven poles of order 4 with 11 knots. The double knot at 0.5 makes span 5 empty, which the span
// test needs for its failing case.
bspline_curve *spans_curve() {
    return fx::curve(4, {0, 0, 0, 0, 0.3, 0.5, 0.5, 1, 1, 1, 1},
                     {0, 0, 0, 1, 2, 0, 2, 3, 1, 3, 1, 2, 4, 0, 1, 5, 2, 0, 6, 1, 1},
                     {1, 0.5, 2, 1, 1.5, 0.8, 1});
}

TEST(PowerSpans, CurveSpansEvaluateLikeTheCurve) {
    bspline_curve *cv = spans_curve();
    bs_long rc = RC_OK;
    // Spans of order 4 with 7 poles run from index 3 to 6; 5 is left out because both its ends are
    // 0.5.
    for (bs_long s : {3, 4, 6}) {
        double coef[64];
        bs_short zero = -1;
        bs_long order = 0;
        BSspnctpoly(cv, s, &zero, &order, coef, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(zero, 0);
        const double a = cv->knots[s], b = cv->knots[s + 1];
        for (int i = 0; i <= 10; ++i) {
            // The power form uses a local u from 0 to 1 over the span, mapped back to a + (b - a)
            // u for the curve.
            const double u = i / 10.0;
            double h[4] = {0, 0, 0, 0}, p[3];
            for (int L = 3; L >= 0; --L)
                for (int c = 0; c < 4; ++c) h[c] = h[c] * u + coef[4 * L + c];
            BScveval(cv, a + (b - a) * u, 0, p, &rc);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(h[c] / h[3], p[c], 1e-12);
        }
    }
    struct Bad {
        bs_long span, code;
    } bad[] = {{2, RC_INVALID}, {7, RC_INVALID}, {5, RC_ZERO_LENGTH}};
    // Indices 2 and 7 lie just outside the valid range and leave the flag at its starting -1. The
    // empty span 5 has its own status and sets the flag to 1.
    for (const Bad &b : bad) {
        double coef[64];
        bs_short zero = -1;
        bs_long order = 0;
        BSspnctpoly(cv, b.span, &zero, &order, coef, &rc);
        EXPECT_EQ(rc, b.code);
        EXPECT_EQ(zero, b.code == RC_ZERO_LENGTH ? 1 : -1);
    }
    BSfreecv(&rc, cv);
}

TEST(PowerSpans, SurfacePatchesEvaluateLikeTheSurface) {
    for (bool rational : {false, true}) {
        std::vector<double> pts, w;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) {
                pts.insert(pts.end(), {double(i), double(j), 0.3 * ((i * j) % 3) - 0.2 * i});
                w.push_back(1.0 + 0.1 * ((i + 2 * j) % 4));
            }
        bspline_surface *sf =
            fx::surface(4, 3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0, 0, 0, 0.5, 1, 1, 1}, pts,
                        rational ? w : std::vector<double>{});
        bs_long rc = RC_OK;
        std::vector<double> patch(16 * 16 * 4, 0.0);
        bs_short zero = 0;
        bs_long uo = 0, vo = 0;
        // Picks the patch with u in [0.4, 1] and v in [0.5, 1], the ranges used for the comparison
        // below.
        BSpchstpoly(sf, 4, 3, &zero, &uo, &vo, patch.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        const double u0 = 0.4, u1 = 1, v0 = 0.5, v1 = 1;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const double s = i / 4.0, t = j / 4.0;
                double h[4] = {0, 0, 0, 0}, p[3];
                for (int b = 0; b < 3; ++b)
                    for (int a = 0; a < 4; ++a)
                        for (int c = 0; c < 4; ++c)
                            h[c] += patch[((b * 16) + a) * 4 + c] * std::pow(s, a) * std::pow(t, b);
                // Without weights the fourth component is 0 in the patch, so the divisor has to be
                // set to 1 by hand.
                if (!rational) {
                    EXPECT_EQ(patch[3], 0.0);
                    h[3] = 1.0;
                }
                BSsfeval(sf, u0 + (u1 - u0) * s, v0 + (v1 - v0) * t, 0, p, &rc);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(h[c] / h[3], p[c], 1e-12);
            }
        // The first valid u span of order 4 is 3, so 2 must be refused even though the v span is
        // fine.
        BSpchstpoly(sf, 2, 3, &zero, &uo, &vo, patch.data(), &rc);
        EXPECT_EQ(rc, RC_INVALID);
        BSfreesf(&rc, sf);
    }
}

} // namespace
