// u along a genus-1 interval as a rational series: the series reproduces
// its own samples at the nodes, and the samples stay in the interval.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {

TEST(Genus1Interval, RationalUReproducesItsSamples) {
    struct Case {
        const char *name;
        double quartic[5];
        double t0, t1;
    } cases[] = {
        // (0.25 - x^2)(x^2 + 1): complex pair, restricted quadratic of one sign.
        {"two real roots", {0.25, 0, -0.75, 0, -1}, -0.5, 0.5},
        // (x^2 - 0.25)(x^2 - 4): four real roots, interval between the inner two.
        {"four real roots", {1, 0, -4.25, 0, 1}, -0.5, 0.5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        double quartic[5], quad[3];
        for (int i = 0; i < 5; ++i) quartic[i] = k.quartic[i];
        genus1_record rec{4, quartic, 0.0, quad, k.t0, k.t1};
        double u[80];
        double *num = nullptr, *den = nullptr;
        bs_long nd = -1, dd = -1, rc = 1;
        BSlugenus1(&rec, 1e-13, 80, &nd, &num, &dd, &den, u, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_NE(num, nullptr);
        ASSERT_NE(den, nullptr);
        EXPECT_GT(rec.period, 0.0);
        const double *x = nullptr;
        BSextrtlgd(80, &x, &rc);
        for (int j = 0; j < 80; ++j) {
            EXPECT_GE(u[j], k.t0 - 1e-12);
            EXPECT_LE(u[j], k.t1 + 1e-12);
            double p, q;
            BShornlgd(nd, num, x[j], &p);
            BShornlgd(dd, den, x[j], &q);
            EXPECT_NEAR(p / q, u[j], 1e-9) << j;
        }
        BSdbgfree(num);
        BSdbgfree(den);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
    EXPECT_EQ(VStest_live_owned(), 0);
}

} // namespace

namespace {

TEST(Genus1Interval, ClosedBranchLiesOnTheCurve) {
    // u^2 v^2 + u^2 + v^2 = 0.25 over [-0.5, 0.5], closing within v in
    // [-0.5, 0.5].
    const double F[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    double quartic[5] = {1, 0, -3, 0, -4}, quad[3];
    genus1_record rec{4, quartic, 0.0, quad, -0.5, 0.5};
    bs_long rc = 1, n = -1;
    double *blk = nullptr;
    BSlpgenus1(F, &rec, -0.5, 0.5, 1e-13, &n, &blk, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i <= 20; ++i) {
        double r[4], f;
        for (int j = 0; j < 4; ++j) BShornlgd(n, blk + j * (n + 1), -1.0 + i / 10.0, &r[j]);
        const double u = r[0] / r[2], v = r[1] / r[3];
        BShorn2(2, 2, F, u, v, &f);
        EXPECT_NEAR(f, 0.0, 1e-7) << "s = " << -1.0 + i / 10.0;
    }
    BSdbgfree(blk);
    EXPECT_EQ(VStest_live_owned(), 0);
}

} // namespace
