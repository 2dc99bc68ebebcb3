// Contour equations against det(Su, Sv, d) of the patch evaluated directly
// (derivatives of the power form, quotient rule for rational patches).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

// Value, d/du and d/dv of a power array (du, dv) at (u, v).
void eval3(int du, int dv, const double *c, double u, double v, double *out) {
    out[0] = out[1] = out[2] = 0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) {
            const double a = c[j * (du + 1) + i];
            out[0] += a * std::pow(u, i) * std::pow(v, j);
            if (i) out[1] += a * i * std::pow(u, i - 1) * std::pow(v, j);
            if (j) out[2] += a * j * std::pow(u, i) * std::pow(v, j - 1);
        }
}

double value(int du, int dv, int stride, const double *F, double u, double v) {
    double s = 0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) s += F[j * stride + i] * std::pow(u, i) * std::pow(v, j);
    return s;
}

double triple(const double *a, const double *b, const double *d) {
    return a[0] * (b[1] * d[2] - b[2] * d[1]) + a[1] * (b[2] * d[0] - b[0] * d[2]) +
           a[2] * (b[0] * d[1] - b[1] * d[0]);
}

// det(Su, Sv, d) of the patch with rows (rational: divided by the 4th row),
// and the weight there.
double contour(int du, int dv, const std::vector<double> &rows, bool rational, const double *d,
               double u, double v, double *w_out) {
    const int n = (du + 1) * (dv + 1);
    double q[4][3];
    for (int c = 0; c < 3 + rational; ++c) eval3(du, dv, rows.data() + c * n, u, v, q[c]);
    double Su[3], Sv[3];
    const double w = rational ? q[3][0] : 1.0, wu = rational ? q[3][1] : 0,
                 wv = rational ? q[3][2] : 0;
    for (int c = 0; c < 3; ++c) {
        Su[c] = (q[c][1] * w - q[c][0] * wu) / (w * w);
        Sv[c] = (q[c][2] * w - q[c][0] * wv) / (w * w);
    }
    if (w_out) *w_out = w;
    return triple(Su, Sv, d);
}

std::vector<double> patch(int du, int dv, int rows, double seed) {
    std::vector<double> c(rows * (du + 1) * (dv + 1));
    for (size_t k = 0; k < c.size(); ++k)
        c[k] = std::sin(seed + 1.7 * k) * (k % 3 == 0 ? 1.0 : 0.5);
    return c;
}

const double kD[3] = {0.3, -0.8, 0.5};
const double kUV[][2] = {{0, 0}, {0.5, -0.3}, {-0.9, 0.7}, {1, 1}, {-0.4, -1}};

TEST(SilhouetteEquations, MixedProductOfTwoArrays) {
    const auto A = patch(2, 1, 3, 0.1), B = patch(1, 3, 3, 2.0);
    std::vector<double> F(4 * 5, 9.0);
    bs_long rc = 7;
    BSdetform2(2, 1, A.data(), 1, 3, B.data(), kD, F.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (const auto &p : kUV) {
        double a[3], b[3], t[3];
        for (int c = 0; c < 3; ++c) {
            eval3(2, 1, A.data() + 6 * c, p[0], p[1], t), a[c] = t[0];
            eval3(1, 3, B.data() + 8 * c, p[0], p[1], t), b[c] = t[0];
        }
        EXPECT_NEAR(value(3, 4, 4, F.data(), p[0], p[1]), triple(a, b, kD), 1e-13);
    }
}

TEST(SilhouetteEquations, PolynomialPatchMatchesDirectDerivatives) {
    for (auto [du, dv] : {std::pair<int, int>{1, 1}, {2, 3}, {3, 2}}) {
        const auto P = patch(du, dv, 3, 0.4 * du + dv);
        std::vector<double> F(4 * du * dv);
        bs_long rc = 7;
        BScntappeqo(du, dv, P.data(), kD, F.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        for (const auto &p : kUV)
            EXPECT_NEAR(value(2 * du - 1, 2 * dv - 1, 2 * du, F.data(), p[0], p[1]),
                        contour(du, dv, P, false, kD, p[0], p[1], nullptr), 1e-12)
                << du << "x" << dv;
    }
}

// Rational rows with the weight given by a function of its own.
std::vector<double> rational_patch(int du, int dv, const std::vector<double> &W) {
    auto c = patch(du, dv, 4, 1.3);
    const int n = (du + 1) * (dv + 1);
    for (int k = 0; k < n; ++k) c[3 * n + k] = W[k];
    return c;
}

std::vector<double> outer(const std::vector<double> &p, const std::vector<double> &q) {
    std::vector<double> w;
    for (double b : q)
        for (double a : p) w.push_back(a * b);
    return w;
}

TEST(SilhouetteEquations, RationalPatchIsCubeOfWeightTimesContourLessExactFactors) {
    const int du = 2, dv = 2;
    const std::vector<double> Pfull = {2.0, 0.3, 0.4}, Pconst = {1.5, 0, 0},
                              Qfull = {1.0, -0.2, 0.3};
    // F is divided by a factor of a product weight only where that is exact:
    // whatever comes back times the factors taken out is W^3 det(Su, Sv, d).
    struct Case {
        std::vector<double> W;
        int mu, mv; // -1: either degree may come back
    } cases[] = {
        {{2.0, 0.1, 0.2, 0.3, 0.05, 0.1, 0.2, -0.1, 0.1}, 5, 5}, // not a product
        {outer(Pconst, {2.0, 0, 0}), 5, 5},                      // constant weight
        {outer(Pfull, Qfull), -1, -1},                           // both factors full
        {outer(Pconst, Qfull), 5, -1},                           // only Q full
    };
    for (const Case &c : cases) {
        const auto R = rational_patch(du, dv, c.W);
        std::vector<double> F(9 * du * dv, 5.0);
        bs_long rc = 7, mu = 0, mv = 0;
        BScntappeqr(du, dv, R.data(), kD, 1e-10, &mu, &mv, F.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        if (c.mu >= 0) {
            EXPECT_EQ(mu, c.mu);
        }
        if (c.mv >= 0) {
            EXPECT_EQ(mv, c.mv);
        }
        EXPECT_TRUE(mu == 5 || mu == 3);
        EXPECT_TRUE(mv == 5 || mv == 3);
        // The factors as the product test splits them: scale 1/sqrt(w00).
        const double a = 1.0 / std::sqrt(c.W[0]);
        for (const auto &p : kUV) {
            double w = 0;
            const double f = contour(du, dv, R, true, kD, p[0], p[1], &w);
            double got = value(mu, mv, mu + 1, F.data(), p[0], p[1]);
            if (mu == 3) got *= a * (c.W[0] + c.W[1] * p[0] + c.W[2] * p[0] * p[0]);
            if (mv == 3) got *= a * (c.W[0] + c.W[3] * p[1] + c.W[6] * p[1] * p[1]);
            const double expect = w * w * w * f;
            EXPECT_NEAR(got, expect, 1e-11 * (1 + std::fabs(expect))) << mu << " " << mv;
        }
    }
    // A weight that is not positive at the centre.
    const auto R = rational_patch(du, dv, outer({-1, 0, 0}, {1, 0, 0}));
    std::vector<double> F(9 * du * dv);
    bs_long rc = 0, mu = 0, mv = 0;
    VStest_trace_clear();
    BScntappeqr(du, dv, R.data(), kD, 1e-10, &mu, &mv, F.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    ASSERT_GE(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BScntappeqr");
}

TEST(SilhouetteEquations, FilterOnPlanesAndCurvedPatches) {
    // Bezier poles of the plane z = 0.3 x - 0.2 y over [-1, 1]^2 (degree 1).
    const double plane[12] = {-1, 1, -1, 1, -1, -1, 1, 1, -0.1, 0.5, -0.5, 0.1};
    const double rplane[16] = {-1, 1, -1, 1, -1, -1, 1, 1, -0.1, 0.5, -0.5, 0.1, 1, 1, 1, 1};
    const double normal[3] = {-0.3, 0.2, 1}, inplane[3] = {1, 0, 0.3};
    struct {
        const double *bez;
        bs_long rational;
        const double *d;
        bs_short flag;
    } cases[] = {{plane, 0, normal, 0},
                 {plane, 0, inplane, 1},
                 {rplane, 1, normal, 0},
                 {rplane, 1, inplane, 1}};
    for (const auto &c : cases) {
        bs_short flag = 9;
        bs_long rc = 7;
        BSpartfilt(c.d, 1, 1, c.rational, c.bez, 1e-9, &flag, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(flag, c.flag);
    }
    // A dome (biquadratic, z = 1 - x^2 - y^2 poles) seen from the side has a
    // silhouette on it.
    double dome[27];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const double x = i - 1.0, y = j - 1.0;
            dome[3 * j + i] = x, dome[9 + 3 * j + i] = y, dome[18 + 3 * j + i] = 1 - x * x - y * y;
        }
    const double side[3] = {1, 0.1, 0.05};
    bs_short flag = 9;
    bs_long rc = 7;
    BSpartfilt(side, 2, 2, 0, dome, 1e-9, &flag, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(flag, 1);
    const bs_long scratch = VStest_live_scratch();
    for (bs_long n = 1; n <= 8; ++n) {
        VStest_fail_nth_alloc(n);
        flag = 9;
        BSpartfilt(side, 2, 2, 0, dome, 1e-9, &flag, &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_OK || rc == RC_NO_SCRATCH) << rc;
        if (rc != RC_OK) {
            EXPECT_EQ(flag, 9);
        }
        EXPECT_EQ(VStest_live_scratch(), scratch);
    }
}

} // namespace
