// Legendre series from samples and curves: the tensor fit on a Gauss grid
// (exact for polynomials, orthogonal projection beyond), the series of a
// B-spline curve (a cubic exactly, a circular arc within tolerance, the
// degree cap), and the fit across Legendre curves of different degrees
// (collinear coefficient vectors give a straight cross direction).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/leak_check.hpp"
#include "tobrin/approximation/curve_reapproximation.h"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/approximation/surface_approximation.h"

namespace {

class LegendreSeriesFits : public testsupport::LeakCheck {};

// Sum of c[k] P_k(x), k = 0..degree.
double series(const double *c, int degree, double x) {
    double s = 0.0;
    for (int k = 0; k <= degree; ++k) s += c[k] * std::legendre((unsigned)k, x);
    return s;
}

const double *gauss_nodes(bs_long n) {
    const double *x = nullptr;
    bs_long rc = RC_OK;
    BSextrtlgd(n, &x, &rc);
    EXPECT_EQ(rc, RC_OK);
    return x;
}

TEST_F(LegendreSeriesFits, TensorFitOnTheGaussGrid) {
    const int ndim = 2, du = 3, dv = 2, nu = 6, nv = 5;
    const int wu = du + 1, wv = dv + 1;
    // Table[c][m][l]: coefficient of P_l(x) P_m(y) in component c.
    std::vector<double> table(ndim * wu * wv);
    for (size_t i = 0; i < table.size(); ++i) table[i] = std::cos(0.7 * i) - 0.2;
    const double *xu = gauss_nodes(nu), *xv = gauss_nodes(nv);
    std::vector<double> samples(ndim * nu * nv);
    for (int c = 0; c < ndim; ++c)
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                double s = 0.0;
                for (int m = 0; m < wv; ++m)
                    for (int l = 0; l < wu; ++l)
                        s += table[(c * wv + m) * wu + l] * std::legendre((unsigned)l, xu[i]) *
                             std::legendre((unsigned)m, xv[j]);
                samples[(c * nv + j) * nu + i] = s;
            }
    std::vector<double> coef(ndim * wu * wv, -7.0);
    bs_long rc = RC_OK;
    BSitpptssf1(ndim, nu, nv, du, dv, samples.data(), coef.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (size_t i = 0; i < coef.size(); ++i) EXPECT_NEAR(coef[i], table[i], 1e-13) << i;

    // Beyond the fitted degrees the fit is the orthogonal projection: P_4(x)
    // P_3(y) has no component of degrees (3, 2) (the 6- and 5-point rules
    // integrate the products exactly), x P_1(y) + P_4(x) keeps only x y.
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            samples[j * nu + i] = std::legendre(4u, xu[i]) * std::legendre(3u, xv[j]);
            samples[nu * nv + j * nu + i] = xu[i] * xv[j] + std::legendre(4u, xu[i]);
        }
    BSitpptssf1(ndim, nu, nv, du, dv, samples.data(), coef.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < wu * wv; ++i) {
        EXPECT_NEAR(coef[i], 0.0, 1e-13) << i;
        EXPECT_NEAR(coef[wu * wv + i], i == 1 * wu + 1 ? 1.0 : 0.0, 1e-13) << i;
    }
    // A degree needs more nodes than itself.
    BSitpptssf1(ndim, 3, nv, du, dv, samples.data(), coef.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSitpptssf1(0, nu, nv, du, dv, samples.data(), coef.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// Owned curve from Cartesian poles (stored weighted when rational).
struct Curve {
    bspline_curve *c = nullptr;
    Curve(int order, const std::vector<double> &pts, const std::vector<double> &w,
          const std::vector<double> &knots) {
        const int n = (int)pts.size() / 3;
        bs_long rc = RC_OK;
        BSalloccv((bs_short)order, n, w.empty() ? 0 : 1, 0, &c, &rc);
        EXPECT_EQ(rc, RC_OK);
        for (int i = 0; i < n; ++i) {
            const double wi = w.empty() ? 1.0 : w[i];
            for (int k = 0; k < 3; ++k) c->poles[3 * i + k] = pts[3 * i + k] * wi;
            if (!w.empty()) c->weights[i] = wi;
        }
        for (size_t i = 0; i < knots.size(); ++i) c->knots[i] = knots[i];
        c->non_uniform = 1;
    }
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;
    ~Curve() {
        bs_long rc = RC_OK;
        BSfreecv(&rc, c);
    }
};

TEST_F(LegendreSeriesFits, CurveSeriesCubicExactArcWithinTolerance) {
    // Cubic Bezier on [2, 5]: the series in s = 2 (t - 2)/3 - 1 is the
    // Bernstein form at x = (s + 1)/2.
    const std::vector<double> P = {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 1, 2};
    Curve cubic(4, P, {}, {2, 2, 2, 2, 5, 5, 5, 5});
    std::vector<double> coef(3 * 62);
    bs_long ndim = 0, degree = -1, rc = RC_OK;
    double error = -1;
    for (bs_long min_degree : {0, 5}) {
        BScnvbslgd1(cubic.c, 1e-12, min_degree, 59, &ndim, &degree, coef.data(), nullptr, &error,
                    &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(ndim, 3);
        EXPECT_EQ(degree, min_degree == 0 ? 3 : 5);
        EXPECT_LE(error, 1e-12);
        for (int q = 0; q <= 10; ++q) {
            const double s = -1 + q / 5.0, x = (s + 1) / 2, y = 1 - x;
            const double b[4] = {y * y * y, 3 * x * y * y, 3 * x * x * y, x * x * x};
            for (int c = 0; c < 3; ++c) {
                double want = 0.0;
                for (int i = 0; i < 4; ++i) want += b[i] * P[3 * i + c];
                EXPECT_NEAR(series(&coef[c * (degree + 1)], (int)degree, s), want, 1e-12);
            }
        }
    }
    // Quarter of the unit circle (rational quadratic): the series stays on
    // the circle within tol, its degree below the cap.
    const double r = std::sqrt(0.5);
    Curve arc(3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, r, 1}, {0, 0, 0, 1, 1, 1});
    const double tol = 1e-8;
    BScnvbslgd1(arc.c, tol, 0, 59, &ndim, &degree, coef.data(), nullptr, &error, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LE(error, tol);
    EXPECT_GT(degree, 3);
    EXPECT_LT(degree, 59);
    for (int q = 0; q <= 100; ++q) {
        const double s = -1 + q / 50.0;
        const double x = series(&coef[0], (int)degree, s),
                     y = series(&coef[degree + 1], (int)degree, s);
        EXPECT_NEAR(std::hypot(x, y), 1.0, 2 * tol) << s;
        EXPECT_NEAR(series(&coef[2 * (degree + 1)], (int)degree, s), 0.0, 1e-15);
    }
    // No tolerance: the degree stops at the cap of 59 however high the
    // caller's maximum.
    BScnvbslgd1(arc.c, 0.0, 0, 200, &ndim, &degree, coef.data(), nullptr, &error, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 59);
    BScnvbslgd1(nullptr, tol, 0, 59, &ndim, &degree, coef.data(), nullptr, &error, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST_F(LegendreSeriesFits, FitAcrossCurvesOfDifferentDegrees) {
    // Three two-component Legendre curves of degrees 1, 2, 2 whose padded
    // coefficient vectors are A + s_k B (B's degree-2 entries chosen so that
    // the first curve's padding is on the line): the fit across is the
    // straight line through them.
    const bs_long degrees[3] = {1, 2, 2}, n = 2, w = 3;
    const double s[3] = {-1.0, 0.2, 1.0};
    double A[6], B[6];
    for (int i = 0; i < 6; ++i) {
        A[i] = 0.3 * i - 0.5;
        B[i] = std::sin(1.0 + i);
    }
    for (int c = 0; c < 2; ++c) A[c * w + 2] = -s[0] * B[c * w + 2];
    std::vector<double> coeffs;
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < n; ++c)
            for (int j = 0; j <= degrees[k]; ++j)
                coeffs.push_back(A[c * w + j] + s[k] * B[c * w + j]);
    bs_long dmax = -1, cross = -1, rc = RC_OK;
    double *result = nullptr;
    BSfitsfcvlg(3, degrees, n, coeffs.data(), 1e-10, 1, 2, 0, &dmax, &cross, &result, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(dmax, 2);
    ASSERT_EQ(cross, 1);
    // Row c (dmax + 1) + j, stride cross + 1: value C0 + s C1 must lie on
    // the line: C0 - A and C1 both multiples of B.
    double bb = 0.0, c1b = 0.0, c0b = 0.0;
    for (int r = 0; r < 6; ++r) {
        bb += B[r] * B[r];
        c1b += result[r * 2 + 1] * B[r];
        c0b += (result[r * 2] - A[r]) * B[r];
    }
    for (int r = 0; r < 6; ++r) {
        EXPECT_NEAR(result[r * 2 + 1], c1b / bb * B[r], 1e-9) << r;
        EXPECT_NEAR(result[r * 2] - A[r], c0b / bb * B[r], 1e-9) << r;
    }
    // The line covers the first and last curves at its ends.
    EXPECT_NEAR(std::fabs(c1b / bb), (s[2] - s[0]) / 2, 1e-9);
    BSdbgfree(result);

    result = nullptr;
    const bs_long bad[3] = {1, -1, 2};
    BSfitsfcvlg(3, bad, n, coeffs.data(), 1e-10, 1, 2, 0, &dmax, &cross, &result, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfitsfcvlg(1, degrees, n, coeffs.data(), 1e-10, 1, 2, 0, &dmax, &cross, &result, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(result, nullptr);
}

} // namespace
