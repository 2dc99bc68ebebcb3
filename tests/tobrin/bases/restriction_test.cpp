// Restriction of Legendre and power series to sub-intervals, checked by
// evaluation against the original at mapped points, and truncation rules,
// checked against hand-computed degrees and the error bound they promise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

double leg(int n, double x) { return std::legendre((unsigned)n, x); }

double series(const double *c, int d, double x) {
    double s = 0.0;
    for (int k = 0; k <= d; ++k) s += c[k] * leg(k, x);
    return s;
}

double series2(const double *c, int du, int dv, double u, double v) {
    double s = 0.0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) s += c[j * (du + 1) + i] * leg(i, u) * leg(j, v);
    return s;
}

double power2(const double *c, int du, int dv, double u, double v) {
    double s = 0.0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i) s += c[j * (du + 1) + i] * std::pow(u, i) * std::pow(v, j);
    return s;
}

std::vector<double> coefs(size_t n, double seed) {
    std::vector<double> c(n);
    for (size_t i = 0; i < n; ++i)
        c[i] = std::cos(seed + 2.3 * (double)i) / (1.0 + 0.5 * (double)i);
    return c;
}

TEST(Restriction, SubstitutionMatrix) {
    double m[9];
    BStablgdel1(2, 1.0, 0.0, m);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], i % 4 == 0 ? 1.0 : 0.0, 1e-15);
    BStablgdel1(2, 0.5, 0.5, m);
    const double ref[9] = {1, 0.5, 0, 0.5, 0.5, 0.75, 0, 0.75, 0.25};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], ref[i], 1e-15);
    // Row j expands P_j(scale x + shift): compare values at a few points.
    const int n = 9;
    std::vector<double> big((n + 1) * (n + 1));
    BStablgdel1(n, 0.3, -0.45, big.data());
    for (int j = 0; j <= n; ++j)
        for (double x : {-1.0, -0.3, 0.5, 1.0}) {
            double s = 0.0;
            for (int i = 0; i <= j; ++i) s += big[j * (n + 1) + i] * leg(i, x);
            EXPECT_NEAR(s, leg(j, 0.3 * x - 0.45), 1e-13) << j;
        }
}

TEST(Restriction, LegendreSeriesToSubInterval) {
    bs_long rc = RC_OK;
    const double p1[2] = {0.0, 1.0};
    double out[2];
    BSlimlgdab(1, p1, 0.0, 1.0, out, &rc);
    EXPECT_NEAR(out[0], 0.5, 1e-15);
    EXPECT_NEAR(out[1], 0.5, 1e-15);
    const double c0[1] = {3.25};
    BSlimlgdab(0, c0, -0.5, 0.2, out, &rc);
    EXPECT_EQ(out[0], 3.25);
    const double ivals[][2] = {{-1, 1}, {0.2, 0.9}, {-0.7, -0.65}, {0.5, -0.5}};
    for (int d : {3, 12, 24}) {
        auto c = coefs((size_t)d + 1, d);
        for (auto &iv : ivals) {
            std::vector<double> r = c; // in place
            BSlimlgdab(d, r.data(), iv[0], iv[1], r.data(), &rc);
            ASSERT_EQ(rc, RC_OK);
            for (double s : {-1.0, -0.4, 0.1, 0.8, 1.0}) {
                const double t = iv[0] + (iv[1] - iv[0]) * (s + 1.0) / 2.0;
                EXPECT_NEAR(series(r.data(), d, s), series(c.data(), d, t), 1e-12) << d;
            }
        }
    }
}

TEST(Restriction, PeriodicRestriction) {
    bs_long rc = RC_OK;
    auto c = coefs(9, 0.5);
    std::vector<double> a(9), b(9);
    BSlimlgdabp(8, c.data(), -0.3, 0.6, a.data(), &rc);
    BSlimlgdab(8, c.data(), -0.3, 0.6, b.data(), &rc);
    EXPECT_EQ(a, b);
    // [1, 3] lies one period above [-1, 1]: every sample is shifted back,
    // so the restriction is the series itself.
    BSlimlgdabp(8, c.data(), 1.0, 3.0, a.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int k = 0; k <= 8; ++k) EXPECT_NEAR(a[k], c[k], 1e-13);
    // [0.5, 1.5]: the samples above 1 come from t - 2.
    const double lin[2] = {0.0, 1.0};
    double out[2];
    BSlimlgdabp(1, lin, 0.5, 1.5, out, &rc);
    ASSERT_EQ(rc, RC_OK);
    // The fitted line is the Gauss projection of a sawtooth: its mean is
    // the mean of t on (0.5, 1] and of t - 2 on (-1, -0.5].
    EXPECT_NEAR(out[0], 0.5 * (0.75 + -0.75), 1e-3);
}

TEST(Restriction, BivariateRestriction) {
    bs_long rc = RC_OK;
    const int du = 5, dv = 3;
    auto c = coefs((du + 1) * (dv + 1), 1.1);
    std::vector<double> r = c;
    BSlimlgd2(du, dv, r.data(), 0.1, 0.7, -0.9, -0.2, r.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (double s : {-1.0, 0.3, 1.0})
        for (double t : {-0.6, 0.0, 1.0}) {
            const double u = 0.1 + 0.6 * (s + 1) / 2, v = -0.9 + 0.7 * (t + 1) / 2;
            EXPECT_NEAR(series2(r.data(), du, dv, s, t), series2(c.data(), du, dv, u, v), 1e-13);
        }
    VStest_fail_nth_alloc(1);
    BSlimlgd2(du, dv, c.data(), 0.1, 0.7, -0.9, -0.2, r.data(), &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_SCRATCH);
}

TEST(Restriction, PowerFormParameterChange) {
    const double x[2] = {0.0, 1.0};
    double q[2];
    BSlimcanab1(1, x, 0.0, 1.0, 0.0, 2.0, q);
    EXPECT_NEAR(q[0], 0.0, 1e-15);
    EXPECT_NEAR(q[1], 2.0, 1e-15);
    BSlimcanab1(1, x, 1.0, 2.0, 0.0, 1.0, q);
    EXPECT_NEAR(q[0], -1.0, 1e-15);
    EXPECT_NEAR(q[1], 1.0, 1e-15);
    // In place, long enough to need a heap copy: p(x) = x^70 on [0, 0.5]
    // becomes (y/2)^70.
    std::vector<double> big(71, 0.0);
    big[70] = 1.0;
    BSlimcanab1(70, big.data(), 0.0, 1.0, 0.0, 0.5, big.data());
    EXPECT_NEAR(big[70], std::pow(0.5, 70), 1e-30);
    EXPECT_NEAR(big[0], 0.0, 1e-30);
    // Patch: q(y, z) = p(xu(y), xv(z)) at sample points, in place.
    const int nu = 3, nv = 4;
    auto c = coefs((nu + 1) * (nv + 1), 0.2);
    std::vector<double> r = c;
    bs_long rc = RC_OK;
    BSlimcanab2(nu, nv, r.data(), 0, 1, 0, 2, 0, 1.5, -1, 1, r.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    for (double y : {0.0, 0.4, 1.0})
        for (double z : {0.0, 1.1, 2.0}) {
            const double u = 1.5 * y, v = -1 + z;
            EXPECT_NEAR(power2(r.data(), nu, nv, y, z), power2(c.data(), nu, nv, u, v), 1e-12);
        }
}

TEST(Truncation, RelativeTolerance) {
    const double c[6] = {1, -2, 0.5, 0, -0.5, 1};
    double out = 0.0;
    BStolu(2, 1, c, 1e-3, &out);
    EXPECT_DOUBLE_EQ(out, 1e-3 / 5.0);
}

TEST(Truncation, RowsOfBivariateSeries) {
    // du = 1, dv = 3; row sums from the top: 0.001, 0.01, 0.5, 2.
    const double c[8] = {1, 1, 0.25, 0.25, 0.005, 0.005, 0.0005, 0.0005};
    struct Case {
        double tol;
        bs_long deg_v;
    } cases[] = {{0.0, 3}, {-1.0, 3}, {0.001, 3}, {0.0011, 2}, {0.0111, 1}, {0.6, 0}, {3.0, -1}};
    for (const Case &k : cases) {
        bs_long dv = 99;
        BStrunclgd2(1, 3, c, k.tol, &dv);
        EXPECT_EQ(dv, k.deg_v) << k.tol;
    }
    const double zero[8] = {};
    bs_long dv = 99;
    BStrunclgd2(1, 3, zero, 1e-9, &dv);
    EXPECT_EQ(dv, -1);
    BStrunclgd2(1, 3, zero, 0.0, &dv);
    EXPECT_EQ(dv, 3);
}

TEST(Truncation, RowsThenColumns) {
    // du = 2, dv = 2, coefficient (i, j) at 3j + i.
    const double c[9] = {1, 0.1, 0.001, 0.5, 0.05, 0.0005, 0.002, 0.0002, 0.00001};
    bs_long du = 0, dv = 0;
    double kept[9];
    // Rows at tol/2 = 0.005: top row sum 0.00221 dropped, the next reaches it.
    // Columns at 0.01 over rows 0..1: column 2 sum 0.0015 dropped, column 1 kept.
    BStrunuvlgd(2, 2, c, 0.01, &du, &dv, kept);
    EXPECT_EQ(dv, 1);
    EXPECT_EQ(du, 1);
    const double ref[4] = {1, 0.1, 0.5, 0.05};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kept[i], ref[i]);
    // Dropped part bounded by the tolerance on the square.
    double dropped = 0.0;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i)
            if (j > dv || i > du) dropped += std::fabs(c[3 * j + i]);
    EXPECT_LE(dropped, 0.01 / 2 + 0.01);
    const double tiny[9] = {1e-9, 0, 0, 0, 0, 0, 0, 0, 0};
    BStrunuvlgd(2, 2, tiny, 1.0, &du, &dv, kept);
    EXPECT_EQ(dv, -1);
    EXPECT_EQ(du, 0);
}

TEST(Truncation, VectorCurve) {
    // ndim 2, d 4; vector norms by index: 1, 0.5, 0.03, 0.004, 0.
    const double c[10] = {1, 0.3, 0.03, 0.0, 0, 0, 0.4, 0, 0.004, 0};
    struct Case {
        double tol;
        bs_long deg;
    } cases[] = {{0.0, 3}, {0.004, 2}, {0.0339, 2}, {0.034, 1}, {2.0, -1}, {-1.0, 4}};
    for (const Case &k : cases) {
        bs_long deg = 99;
        double *kept = nullptr;
        BStruncvlgd(4, 2, c, k.tol, &deg, &kept);
        EXPECT_EQ(deg, k.deg) << k.tol;
        if (deg >= 0) {
            ASSERT_NE(kept, nullptr);
            for (int r = 0; r < 2; ++r)
                for (int i = 0; i <= deg; ++i) EXPECT_EQ(kept[r * (deg + 1) + i], c[r * 5 + i]);
            // The dropped tail stays within the tolerance on [-1, 1].
            for (double x : {-1.0, -0.5, 0.2, 1.0}) {
                double e2 = 0.0;
                for (int r = 0; r < 2; ++r) {
                    const double e =
                        series(c + r * 5, 4, x) - series(kept + r * (deg + 1), (int)deg, x);
                    e2 += e * e;
                }
                EXPECT_LE(std::sqrt(e2), std::max(k.tol, 0.0) + 1e-15);
            }
            BSdbgfree(kept);
        } else {
            EXPECT_EQ(kept, nullptr);
        }
    }
    EXPECT_EQ(VStest_live_owned(), 0);
}

TEST(Truncation, VectorPatch) {
    // ndim 1, du 2, dv 1: rows norms (sum over i): row1 = 0.003, row0 = 1.6.
    const double c[6] = {1, 0.5, 0.1, 0.002, 0.0005, 0.0005};
    bs_long du = 9, dv = 9;
    double *kept = nullptr;
    BStrunpclgd(2, 1, 1, c, 0.01, &du, &dv, &kept);
    EXPECT_EQ(dv, 0);
    EXPECT_EQ(du, 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept[2], 0.1);
    BSdbgfree(kept);
    kept = nullptr;
    BStrunpclgd(2, 1, 1, c, 0.3, &du, &dv, &kept);
    EXPECT_EQ(dv, 0);
    EXPECT_EQ(du, 1);
    BSdbgfree(kept);
    kept = nullptr;
    // Everything negligible: both degrees -1, nothing allocated.
    du = dv = 9;
    BStrunpclgd(2, 1, 1, c, 10.0, &du, &dv, &kept);
    EXPECT_EQ(dv, -1);
    EXPECT_EQ(du, -1);
    EXPECT_EQ(kept, nullptr);
    // Two components: entry (i, j) of component c at (du+1)(j + c(dv+1)) + i.
    std::vector<double> two(12);
    for (int i = 0; i < 12; ++i) two[i] = 1.0 + i;
    BStrunpclgd(2, 1, 2, two.data(), -1.0, &du, &dv, &kept);
    EXPECT_EQ(du, 2);
    EXPECT_EQ(dv, 1);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(kept[i], two[i]);
    BSdbgfree(kept);
}

TEST(Truncation, BetweenDegreeBounds) {
    bs_long rc = RC_OK, du = 0, dv = 0;
    double err = -1.0;
    // ndim 1, du 3, dv 3, every coefficient 0.1 except (0, 0) = 1.
    std::vector<double> c(16, 0.1);
    c[0] = 1.0;
    std::vector<double> out(64, -7.0);
    const bs_long min1[2] = {0, 0}, max1[2] = {3, 1};
    // max_deg[1] = 1 forces two v rows off whatever the error.
    BScnvlg1lg3(1, 3, 3, c.data(), 0.0, min1, max1, &du, &dv, out.data(), &err, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(dv, 1);
    EXPECT_EQ(du, 3);
    EXPECT_NEAR(err, 0.4 + 0.4, 1e-15);
    // Padding: input du 1 below min 3 gets zero columns.
    const double small[4] = {1, 2, 3, 4};
    const bs_long min2[2] = {3, 1}, max2[2] = {5, 5};
    BScnvlg1lg3(1, 1, 1, small, 1.0, min2, max2, &du, &dv, out.data(), &err, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(du, 3);
    EXPECT_EQ(dv, 1);
    const double ref[8] = {1, 2, 0, 0, 3, 4, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], ref[i]);
    EXPECT_EQ(err, 0.0);
    // Within tolerance: dropped rows and columns stay inside their shares.
    const bs_long min3[2] = {0, 0}, max3[2] = {3, 3};
    BScnvlg1lg3(1, 3, 3, c.data(), 0.45, min3, max3, &du, &dv, out.data(), &err, &rc);
    EXPECT_LE(err, 0.45);
    EXPECT_LT(du, 3);
    const bs_long bad[2] = {2, 0};
    BScnvlg1lg3(1, 3, 3, c.data(), 0.1, bad, min3, &du, &dv, out.data(), &err, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(Truncation, PowerPatchThroughLegendreForm) {
    bs_long rc = RC_OK, du = 0, dv = 0;
    // ndim 2, degrees (2, 3): component 0 = 1 + 0.5 u + 1e-9 u^2 v^3,
    // component 1 = v - u v.
    std::vector<double> c(24, 0.0);
    c[0] = 1.0;
    c[1] = 0.5;
    c[3 * 3 + 2] = 1e-9;
    c[12 + 3] = 1.0;
    c[12 + 3 + 1] = -1.0;
    double *kept = nullptr;
    BStrunpccan(2, 3, 2, c.data(), 1e-6, &du, &dv, &kept, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(du, 1);
    EXPECT_EQ(dv, 1);
    for (int comp = 0; comp < 2; ++comp)
        for (double u : {-1.0, 0.4})
            for (double v : {-0.2, 1.0})
                EXPECT_NEAR(power2(kept + comp * 4, 1, 1, u, v),
                            power2(c.data() + comp * 12, 2, 3, u, v), 1e-6);
    BSdbgfree(kept);
    kept = nullptr;
    // Nothing dropped: the input comes back bit for bit.
    BStrunpccan(2, 3, 2, c.data(), -1.0, &du, &dv, &kept, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(du, 2);
    EXPECT_EQ(dv, 3);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(kept[i], c[i]);
    BSdbgfree(kept);
    EXPECT_EQ(VStest_live_owned(), 0);
}

} // namespace
