// Frames, matrix products and mapped curves.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_frames.h"

namespace {

// Checks matrix products, the frame that turns a plane into z = 0, and curves mapped or projected
// with such a frame. BStrans1 builds an origin, a matrix and a scale, which BSptoldtnw, BSptnwtold
// and BScvoton then take together, so it has to succeed before they are called. Results are
// compared with hand-computed products, preserved distances and round trips.
TEST(VarsellFrames, ProductsWithTranspositions) {
    const double A[6] = {1, 2, 3, 4, 5, 6}; // 2 x 3
    const double B[6] = {1, 0, 2, 1, 0, 3}; // 3 x 2
    struct Case {
        bs_short t1, t2;
        // These are the sizes as stored, before any transposition; m and n are those of the
        // product, and only the first m * n entries of want count.
        bs_long r1, c1, r2, c2;
        int m, n;
        double want[9];
    } cases[] = {
        {0, 0, 2, 3, 3, 2, 2, 2, {5, 11, 14, 23}},
        {1, 1, 2, 3, 3, 2, 3, 3, {1, 6, 12, 2, 9, 15, 3, 12, 18}},
    };
    for (const Case &c : cases) {
        double out[9];
        bs_long rc = RC_OK;
        ASSERT_EQ(BSmult_mats(c.r1, c.c1, A, c.t1, c.r2, c.c2, B, c.t2, out, &rc), TRUE);
        for (int i = 0; i < c.m * c.n; ++i) EXPECT_DOUBLE_EQ(out[i], c.want[i]) << i;
    }
    double out[9];
    bs_long rc = RC_OK;
    // The inner sizes disagree: three columns meet two rows.
    EXPECT_EQ(BSmult_mats(2, 3, A, 0, 2, 3, A, 0, out, &rc), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    // An aliased product R^T R of a rotation is the identity.
    double R[9] = {0.6, -0.8, 0, 0.8, 0.6, 0, 0, 0, 1};
    rc = RC_OK;
    ASSERT_EQ(BSmult_mats(3, 3, R, 1, 3, 3, R, 0, R, &rc), TRUE);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(R[i], i % 4 == 0 ? 1.0 : 0.0, 1e-15);
}

TEST(VarsellFrames, PlaneFrameCarriesThePlaneOntoXY) {
    const double p[3] = {1, 2, 3}, n[3] = {1, 1, 1}, zero[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    double o[3], M[9], s = 0;
    bs_long rc = RC_OK;
    ASSERT_EQ(BStrans1(&rc, p, n, zero, z, o, M, &s), TRUE);
    EXPECT_EQ(s, 1.0);
    // Points of the plane go to z = 0 with distances kept; the normal to z.
    const double q[3] = {2, 1, 3}, r[3] = {1, 4, 1};
    double pq[3], pr[3], pp[3];
    ASSERT_EQ(BSptoldtnw(&rc, o, M, &s, p, pp), TRUE);
    BSptoldtnw(&rc, o, M, &s, q, pq);
    BSptoldtnw(&rc, o, M, &s, r, pr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pp[k], 0.0, 1e-14);
    EXPECT_NEAR(pq[2], 0.0, 1e-14);
    EXPECT_NEAR(pr[2], 0.0, 1e-14);
    EXPECT_NEAR(std::hypot(pq[0] - pr[0], pq[1] - pr[1]), std::sqrt(1 + 9 + 4), 1e-14);
    // This point is p + n, so its height over the plane is the length of n, sqrt(3).
    const double above[3] = {2, 3, 4};
    double pa[3], back[3];
    BSptoldtnw(&rc, o, M, &s, above, pa);
    EXPECT_NEAR(pa[2], std::sqrt(3.0), 1e-14);
    BSptnwtold(&rc, o, M, &s, pa, back);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], above[k], 1e-14);
    EXPECT_EQ(BStrans1(&rc, p, zero, zero, z, o, M, &s), FALSE);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
}

TEST(VarsellFrames, MappedAndProjectedCircleKeepTheirShape) {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    // The caller supplies the storage: seven poles, seven weights and, for order 3, ten knots.
    cv.poles = poles, cv.weights = weights, cv.knots = knots;
    const double c[3] = {1, 2, 3}, n[3] = {1, 1, 1}, r = 2;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSprepcirc(&rc, c, &r, n, &cv, nullptr, nullptr), TRUE);
    double o[3], M[9], s;
    const double zero[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    ASSERT_EQ(BStrans1(&rc, c, n, zero, z, o, M, &s), TRUE);
    double mp[21], mw[7], mk[10];
    bspline_curve mc{};
    mc.poles = mp, mc.weights = mw, mc.knots = mk;
    ASSERT_EQ(BScvoton(&rc, o, M, &s, &cv, &mc), TRUE);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(mp[3 * i + 2], 0.0, 1e-14);
        // The radius is checked only at the even poles, the span ends, where the curve passes
        // through its pole.
        if (i % 2 == 0) {
            EXPECT_NEAR(std::hypot(mp[3 * i], mp[3 * i + 1]), r, 1e-14);
        }
    }
    // Projected along z onto z = 0: the tilted circle becomes an ellipse
    // whose span ends stay at their x, y.
    ASSERT_EQ(BSprj_cv_pl(&rc, &cv, zero, z, z, &mc), TRUE);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(mp[3 * i + 2], 0.0, 1e-14);
        EXPECT_NEAR(mp[3 * i], poles[3 * i], 1e-14);
    }
    const double flat[3] = {1, 0, 0};
    // This vector is perpendicular to z, so the projection would run parallel to the plane and
    // never reach it.
    EXPECT_EQ(BSprj_cv_pl(&rc, &cv, zero, z, flat, &mc), FALSE);
    EXPECT_EQ(rc, RC_NO_SOLUTION);
}

} // namespace
