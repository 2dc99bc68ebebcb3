// Genus-1 branches crossing a box: every point of the rational curve lies
// on F = 0 and the ends are the given points.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {

TEST(Genus1Crossing, RationalBranchLiesOnTheCurve) {
    // u^2 v^2 + u^2 + v^2 = 0.25: D = -4 (u^2 - 0.25)(u^2 + 1), genus 1.
    const double F[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    const double w = std::sqrt(0.24 / 1.01);
    bs_long rc = 1, n = -1;
    double *blk = nullptr;
    BScrsgenu1(F, 0.1, 1, 0.1, 1, 0.1, w, w, 0.1, 1e-12, &n, &blk, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(blk, nullptr);
    auto at = [&](double s, double *u, double *v) {
        double r[4];
        for (int i = 0; i < 4; ++i) BShornlgd(n, blk + i * (n + 1), s, &r[i]);
        *u = r[0] / r[2];
        *v = r[1] / r[3];
    };
    for (int i = 0; i <= 20; ++i) {
        double u, v, f;
        at(-1.0 + i / 10.0, &u, &v);
        BShorn2(2, 2, F, u, v, &f);
        EXPECT_NEAR(f, 0.0, 1e-8) << "s = " << -1.0 + i / 10.0;
    }
    double u, v;
    at(-1, &u, &v);
    EXPECT_NEAR(u, 0.1, 1e-8);
    EXPECT_NEAR(v, w, 1e-8);
    at(1, &u, &v);
    EXPECT_NEAR(u, w, 1e-8);
    EXPECT_NEAR(v, 0.1, 1e-8);
    BSdbgfree(blk);
    EXPECT_EQ(VStest_live_scratch(), 0);
    EXPECT_EQ(VStest_live_owned(), 0);
}

TEST(Genus1Crossing, MiddleOutsideTheBoxIsImprecise) {
    const double F[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    bs_long rc, n, p;
    double *num = nullptr, *den = nullptr;
    // The box's v range [0.9, 1] holds no curve point at any middle abscissa.
    BScrsugenu1(F, 0.1, 0.4, 0.9, 1.0, 0.1, 0.48, 0.4, 0.3, &n, &p, &num, &den, &rc);
    EXPECT_EQ(rc, RC_IMPRECISE);
    EXPECT_EQ(num, nullptr);
    EXPECT_EQ(den, nullptr);
}

} // namespace
