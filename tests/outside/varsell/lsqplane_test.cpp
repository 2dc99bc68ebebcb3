// Least-squares planes and the circular-arc test.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_lines.h"

namespace {

TEST(VarsellLsqPlane, PlaneThroughPointsAndDegenerateSets) {
    // Points of the plane 2x - y + 2z = 6 moved 0.1 off it along its normal,
    // the side given by the sign of x y: the offsets are orthogonal to every
    // linear function of (x, y), so the least-squares plane is the plane.
    const double n0[3] = {2.0 / 3, -1.0 / 3, 2.0 / 3};
    double pts[24];
    const double uv[8][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1},
                             {2, 2}, {-2, -2}, {2, -2}, {-2, 2}};
    for (int i = 0; i < 8; ++i) {
        const double x = uv[i][0], y = uv[i][1];
        const double z = (6 - 2 * x + y) / 2;
        const double off = x * y > 0 ? 0.1 : -0.1;
        pts[3 * i] = x + off * n0[0], pts[3 * i + 1] = y + off * n0[1],
                pts[3 * i + 2] = z + off * n0[2];
    }
    bs_long rc = RC_OK, n = 8, code = 0;
    double plane[4], worst = 0;
    ASSERT_EQ(BSlsqrpl(&rc, &n, pts, &code, plane, &worst), TRUE);
    EXPECT_EQ(code, PTS_NONPLANAR);
    const double sgn = plane[0] > 0 ? 1 : -1;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sgn * plane[k], n0[k], 1e-12);
    EXPECT_NEAR(sgn * plane[3], -2.0, 1e-12); // 6 / |(2, -1, 2)|
    EXPECT_NEAR(worst, 0.1, 1e-12);
    const double line[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    n = 3;
    plane[0] = 42;
    ASSERT_EQ(BSlsqrpl(&rc, &n, line, &code, plane, nullptr), TRUE);
    EXPECT_EQ(code, PTS_COLLINEAR);
    EXPECT_EQ(plane[0], 42.0);
}

TEST(VarsellArcTest, CirclesAndArcsAreArcsOtherCurvesAreNot) {
    bs_long rc = RC_OK;
    bspline_curve *c = nullptr, *work = nullptr;
    BSalloccv(3, 7, 1, 0, &c, &rc);
    BSalloccv(3, 7, 1, 0, &work, &rc);
    const double centre[3] = {1, 2, 3}, s2[3] = {4, 2, 3}, nrm[3] = {0, 0, 1};
    ASSERT_EQ(BSprepcircp(&rc, centre, s2, nrm, c, nullptr, nullptr), TRUE);
    bs_short is_arc = 0;
    double ctr[3], r = 0;
    ASSERT_EQ(BStstcvfarc(c, &is_arc, ctr, &r, work, &rc), TRUE);
    EXPECT_EQ(is_arc, 1);
    EXPECT_NEAR(r, 3.0, 1e-9);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ctr[k], centre[k], 1e-9);
    // A parabola-like quadratic through similar points is no arc.
    bspline_curve *q = nullptr;
    BSalloccv(3, 3, 0, 0, &q, &rc);
    const double qp[9] = {0, 0, 0, 1, 1, 0, 2, 0, 0}, qk[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 9; ++i) q->poles[i] = qp[i];
    for (int i = 0; i < 6; ++i) q->knots[i] = qk[i];
    ASSERT_EQ(BStstcvfarc(q, &is_arc, ctr, &r, nullptr, &rc), TRUE);
    EXPECT_EQ(is_arc, 0);
    BSfreecv(&rc, c), BSfreecv(&rc, work), BSfreecv(&rc, q);
}

} // namespace
