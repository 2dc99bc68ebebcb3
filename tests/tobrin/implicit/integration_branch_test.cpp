// Branches of G(x, y) = 0 parametrised by the integral of 1 / Gy along x:
// every point of the result lies on the curve and the ends are the given
// points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"

namespace {

TEST(IntegrationBranch, PointsLieOnTheCurveFromStartToEnd) {
    struct Case {
        const char *name;
        bs_long dx, dy;
        std::vector<double> G; // x index fastest
        double xs, ys, xe, ye;
    } cases[] = {
        // y = x^2 / 2 + 0.1 x: Gy = 1, one segment.
        {"graph", 2, 1, {0, -0.1, -0.5, 1, 0, 0}, -0.8, 0.24, 0.9, 0.495},
        // Upper half of x^2 + y^2 = 0.81, Gy = 2y > 0.
        {"circle arc",
         2,
         2,
         {-0.81, 0, 1, 0, 0, 0, 1, 0, 0},
         -0.6,
         std::sqrt(0.45),
         0.6,
         std::sqrt(0.45)},
        // The same run backwards (negative total integral).
        {"reversed arc",
         2,
         2,
         {-0.81, 0, 1, 0, 0, 0, 1, 0, 0},
         0.7,
         std::sqrt(0.32),
         -0.5,
         std::sqrt(0.56)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        bs_long rc = 1, n = -1;
        double *blk = nullptr;
        BSparxab(k.dx, k.dy, k.G.data(), k.xs, k.ys, k.xe, k.ye, 1e-10, &n, &blk, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_NE(blk, nullptr);
        for (int i = 0; i <= 20; ++i) {
            const double s = -1.0 + i / 10.0;
            double x, y, g;
            BShornlgd(n, blk, s, &x);
            BShornlgd(n, blk + n + 1, s, &y);
            BShorn2(k.dx, k.dy, k.G.data(), x, y, &g);
            EXPECT_NEAR(g, 0.0, 1e-8) << "s = " << s;
        }
        double x0, y0, x1, y1;
        BShornlgd(n, blk, -1.0, &x0);
        BShornlgd(n, blk + n + 1, -1.0, &y0);
        BShornlgd(n, blk, 1.0, &x1);
        BShornlgd(n, blk + n + 1, 1.0, &y1);
        EXPECT_NEAR(x0, k.xs, 1e-8);
        EXPECT_NEAR(y0, k.ys, 1e-8);
        EXPECT_NEAR(x1, k.xe, 1e-8);
        EXPECT_NEAR(y1, k.ye, 1e-8);
        BSdbgfree(blk);
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(IntegrationBranch, GraphOfALineHasLinearParameter) {
    // y = 0.3 x + 0.1: Gy = 1, so s is affine in x and the result has degree 1.
    const double G[4] = {-0.1, -0.3, 1, 0};
    bs_long rc, n;
    double *blk = nullptr;
    BSparxab(1, 1, G, -1, -0.2, 1, 0.4, 1e-12, &n, &blk, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_LE(n, 1);
    BSdbgfree(blk);
}

TEST(IntegrationBranch, BadInputAndMissingMemory) {
    const double G[4] = {-0.1, -0.3, 1, 0};
    bs_long rc, n;
    double *blk = reinterpret_cast<double *>(8);
    BSparxab(1, 0, G, -1, -0.2, 1, 0.4, 1e-12, &n, &blk, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(blk, nullptr);
    VStest_fail_nth_alloc(1);
    BSparxab(1, 1, G, -1, -0.2, 1, 0.4, 1e-12, &n, &blk, &rc);
    VStest_fail_nth_alloc(0);
    EXPECT_EQ(rc, RC_NO_MEMORY); // the derivative's scratch
    EXPECT_EQ(blk, nullptr);
    EXPECT_EQ(VStest_live_scratch(), 0);
    EXPECT_EQ(VStest_live_owned(), 0);
}

} // namespace
