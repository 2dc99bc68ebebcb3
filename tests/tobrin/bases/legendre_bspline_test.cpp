// Legendre and power forms to B-spline records: each record is evaluated
// (by the outside B-spline evaluator) against the polynomial it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"
#include "tests/support/leak_check.hpp"

namespace {

double leg(const double *c, int d, double x) {
    double s = 0.0;
    for (int k = 0; k <= d; ++k) s += c[k] * std::legendre((unsigned)k, x);
    return s;
}

class LegendreBspline : public testsupport::LeakCheck {};

// Largest distance between the curve at u and the Legendre rows at 2u - 1
// (divided by the weight row when rational).
double curve_error(const bspline_curve *cv, const double *lgd, int d, int ndim, bool rational) {
    double worst = 0.0;
    bs_long rc = RC_OK;
    for (int q = 0; q <= 200; ++q) {
        const double u = q / 200.0, t = 2 * u - 1;
        double p[3];
        BScveval(cv, u, 0, p, &rc);
        const double w = rational ? leg(lgd + ndim * (d + 1), d, t) : 1.0;
        double e2 = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double ref = a < ndim ? leg(lgd + a * (d + 1), d, t) / w : 0.0;
            e2 += (p[a] - ref) * (p[a] - ref);
        }
        worst = std::max(worst, std::sqrt(e2));
    }
    return worst;
}

TEST_F(LegendreBspline, UniformCurveFromLegendre) {
    const int d = 9;
    std::vector<double> lgd(3 * (d + 1));
    for (int i = 0; i < 3 * (d + 1); ++i) lgd[i] = std::cos(0.9 * i) / (1.0 + (i % (d + 1)));
    bspline_curve *cv = nullptr;
    bs_long rc = RC_OK;
    BScnvlgdbs1(d, 3, 0, lgd.data(), 4, 1e-4, &cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(cv->order, 4);
    EXPECT_EQ(cv->non_uniform, 0);
    EXPECT_LE(curve_error(cv, lgd.data(), d, 3, false), 1e-4);
    BSfreecv(&rc, cv);
    BScnvlgdbs1(d, 2, 0, lgd.data(), 4, 1e-4, &cv, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    BScnvlgdbs1(d, 3, 1, lgd.data(), 4, 1e-4, &cv, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
}

TEST_F(LegendreBspline, CurvesPlainAndRationalWithClosure) {
    // A closed planar circle-like curve: x = P2-ish loop with equal ends.
    const int d = 4;
    // Rows x, y (z missing), weight: x(t) = t^2 - 1/3 + ..., ends equal.
    std::vector<double> lgd = {0.2, 0.0, 1.0, 0.0,  0.3,  // x: even, equal at +-1
                               0.0, 1.0, 0.0, -1.0, 0.0,  // y: y(1) = 0 = y(-1)
                               1.5, 0.0, 0.2, 0.0,  0.1}; // weight, positive
    for (bs_long rational : {0, 1}) {
        bspline_curve *cv = nullptr;
        bs_long rc = RC_OK;
        BSlgdbspst(d, 2, rational, lgd.data(), 3, 1e-5, &cv, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(cv->rational, rational);
        EXPECT_EQ(cv->phy_closed, 1);
        EXPECT_EQ(cv->planar, 1);
        EXPECT_LE(curve_error(cv, lgd.data(), d, 2, rational != 0), rational ? 1e-4 : 1e-5);
        BSfreecv(&rc, cv);
    }
}

TEST_F(LegendreBspline, SurfaceFromLegendrePatch) {
    const int du = 5, dv = 3, ndim = 3;
    const int blk = (du + 1) * (dv + 1);
    std::vector<double> lgd((ndim + 1) * blk, 0.0);
    for (int c = 0; c < ndim; ++c)
        for (int i = 0; i < blk; ++i)
            lgd[c * blk + i] = std::sin(1.0 + c + 0.37 * i) / (1.0 + i % 4);
    lgd[ndim * blk] = 2.0; // weight component: 2 + 0.1 P_1(u)
    lgd[ndim * blk + 1] = 0.1;
    for (bs_long rational : {0, 1}) {
        bspline_surface *sf = nullptr;
        bs_long rc = RC_OK;
        // The v coefficients are passed divided by sqrt(2 j + 1).
        std::vector<double> scaled = lgd;
        for (int c = 0; c <= ndim; ++c)
            for (int j = 0; j <= dv; ++j)
                for (int i = 0; i <= du; ++i)
                    scaled[c * blk + j * (du + 1) + i] /= std::sqrt(2.0 * j + 1);
        BSlgdbspsts(du, dv, ndim, rational, scaled.data(), 4, 3, 1e-5, &sf, &rc);
        ASSERT_EQ(rc, RC_OK);
        double worst = 0.0;
        for (double u : {0.0, 0.3, 0.77, 1.0})
            for (double v : {0.0, 0.5, 1.0}) {
                double p[3];
                BSsfeval(sf, u, v, 0, p, &rc);
                ASSERT_EQ(rc, RC_OK);
                const double s = 2 * u - 1, t = 2 * v - 1;
                auto value = [&](int c) {
                    double val = 0.0;
                    for (int j = 0; j <= dv; ++j)
                        for (int i = 0; i <= du; ++i)
                            val += lgd[c * blk + j * (du + 1) + i] * std::legendre(i, s) *
                                   std::legendre(j, t);
                    return val;
                };
                const double w = rational ? value(ndim) : 1.0;
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(p[c] - value(c) / w));
            }
        EXPECT_LE(worst, 5e-5) << rational; // both passes within tol
        BSfreesf(&rc, sf);
    }
}

TEST_F(LegendreBspline, NurbsPoleRows) {
    const int d = 3;
    const double lgd[8] = {1, 0.5, 0.25, 0.125, 2, 0.1, 0, 0};
    bs_long n = 0, rc = RC_OK;
    double *poles = nullptr;
    BSlgdnurbs(d, 1, lgd, 5, 1e-6, &n, &poles, &rc); // order above the degree: exact Bezier
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(n, 4);
    EXPECT_NEAR(poles[0], leg(lgd, d, -1), 1e-14);
    EXPECT_NEAR(poles[7], leg(lgd + 4, d, 1), 1e-14);
    BSdbgfree(poles);
    BSlgdnurbs(d, 1, lgd, 3, 1e-6, &n, &poles, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(poles[n], leg(lgd + 4, d, -1), 1e-12); // weight row unscaled again
    BSdbgfree(poles);
}

// Homogeneous rows of a rational quartic: value of row r at t.
double power_row(const double *c, int r, double t) {
    double s = 0.0;
    for (int k = 4; k >= 0; --k) s = s * t + c[5 * r + k];
    return s;
}

void check_quartic(const bspline_curve *cv, const double *can) {
    // The curve runs through the same points: compare at the break knots.
    bs_long rc = RC_OK;
    double p[3];
    BScveval(cv, 0.0, 0, p, &rc);
    for (double u : {0.0, 1.0}) {
        BScveval(cv, u, 0, p, &rc);
        const double t = 2 * u - 1;
        for (int a = 0; a < 3; ++a) {
            const double ref = power_row(can, a, t) / power_row(can, 3, t);
            EXPECT_NEAR(p[a], ref, 1e-12 * (1 + std::fabs(ref)));
        }
    }
    for (bs_long i = 0; i < cv->num_poles; ++i) EXPECT_GT(cv->weights[i] * cv->weights[0], -1e-15);
}

TEST_F(LegendreBspline, RationalQuarticWithWeightsOfOneSign) {
    bs_long rc = RC_OK;
    bspline_curve *cv = nullptr;
    // x = t, y = t^2, z = 1, w = 2 (constant): one piece.
    double c1[20] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0};
    BScanbspstd(4, c1, &cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(cv->order, 5);
    EXPECT_EQ(cv->num_poles, 5);
    const double k1[10] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cv->knots[i], k1[i]);
    check_quartic(cv, c1);
    BSfreecv(&rc, cv);
    // The same curve with a negative weight: homogeneous values negated.
    double c2[20];
    for (int i = 0; i < 20; ++i) c2[i] = -c1[i];
    BScanbspstd(4, c2, &cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_GT(cv->weights[0], 0.0);
    check_quartic(cv, c2);
    BSfreecv(&rc, cv);
    // w = t changes sign inside [-1, 1].
    double c3[20] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    BScanbspstd(4, c3, &cv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // w = t^4 - t^2 + 0.26 >= 0.01, but its Bezier polygon over [-1, 1]
    // is (0.26, -0.74, 1.59, -0.74, 0.26): the interval is split.
    double c4[20] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0.26, 0, -1.0, 0, 1.0};
    BScanbspstd(4, c4, &cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_GT(cv->num_poles, 5);
    EXPECT_EQ((cv->num_poles - 1) % 4, 0);
    check_quartic(cv, c4);
    BSfreecv(&rc, cv);
}

} // namespace
