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

TEST(Genus1Crossing, ArcsOfTheLoopBetweenTwoPointsOfOneSide) {
    // The loop u^2 v^2 + u^2 + v^2 = 0.25 cut by a box side: the arc between
    // the two side points turns at a vertex, and the middle point must lie
    // on that arc (the box's middle abscissa holds no curve point, or the
    // wrong one).  Every point inside the box and on the curve, ends kept.
    const double F[9] = {-0.25, 0, 1, 0, 0, 0, 1, 0, 1};
    auto other = [](double x) { return std::sqrt((0.25 - x * x) / (1.0 + x * x)); };
    const double w = other(0.3);
    struct Case {
        const char *name;
        double u0, u1, v0, v1, us, vs, ue, ve;
    } cases[] = {
        {"both on u = 0.3", 0.3, 1, -0.45, 0.45, 0.3, w, 0.3, -w},
        {"both on u = 0.3, tight box", 0.3, 0.5, -0.45, 0.45, 0.3, w, 0.3, -w},
        {"both on v = 0.3", -0.45, 0.45, 0.3, 1, -w, 0.3, w, 0.3},
        {"both on v = 0.383", -0.5, 0.5, 0.1, 0.5, -0.3, w, 0.3, w},
    };
    for (const Case &c : cases) {
        bs_long rc = 1, n = -1;
        double *blk = nullptr;
        BScrsgenu1(F, c.u0, c.u1, c.v0, c.v1, c.us, c.vs, c.ue, c.ve, 1e-12, &n, &blk, &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        for (int i = 0; i <= 40; ++i) {
            const double s = -1.0 + i / 20.0;
            double r[4], f;
            for (int k = 0; k < 4; ++k) BShornlgd(n, blk + k * (n + 1), s, &r[k]);
            const double u = r[0] / r[2], v = r[1] / r[3];
            BShorn2(2, 2, F, u, v, &f);
            EXPECT_NEAR(f, 0.0, 1e-9) << c.name << " s " << s;
            EXPECT_GE(u, c.u0 - 1e-9) << c.name << " s " << s;
            EXPECT_LE(u, c.u1 + 1e-9) << c.name << " s " << s;
            EXPECT_GE(v, c.v0 - 1e-9) << c.name << " s " << s;
            EXPECT_LE(v, c.v1 + 1e-9) << c.name << " s " << s;
            if (i == 0) {
                EXPECT_NEAR(std::hypot(u - c.us, v - c.vs), 0.0, 1e-8) << c.name;
            }
            if (i == 40) {
                EXPECT_NEAR(std::hypot(u - c.ue, v - c.ve), 0.0, 1e-8) << c.name;
            }
        }
        BSdbgfree(blk);
    }
    EXPECT_EQ(VStest_live_owned(), 0);
    EXPECT_EQ(VStest_live_scratch(), 0);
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
