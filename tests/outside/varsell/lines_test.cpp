// Lines, feet, line intersections and point-set classification.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"

namespace {

// Compares three coordinates, each within tol by itself, and names the one that differs.
void expect_point(const double *got, const double *want, double tol = 1e-12) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << "coordinate " << k;
}

// The record uses arrays supplied by the caller, 2 poles of 3 coordinates and 4 knots, so there is
// nothing to free. Two equal points are not an error: the call returns TRUE and only the kind
// changes to CURVE_POINT.
TEST(VarsellLines, LineRecordRunsBetweenThePoints) {
    double poles[6], knots[4];
    bspline_curve line{};
    line.poles = poles;
    line.knots = knots;
    const double p0[3] = {1, 2, 3}, p1[3] = {4, 6, 3};
    bs_long rc = RC_OK, kind = 0;
    ASSERT_EQ(BSlngen(&rc, p0, p1, &line, &kind), TRUE);
    EXPECT_EQ(kind, CURVE_LINE);
    EXPECT_EQ(line.order, 2);
    EXPECT_EQ(line.num_poles, 2);
    EXPECT_EQ(line.num_knots, 4);
    EXPECT_EQ(line.rational, 0);
    expect_point(poles, p0);
    expect_point(poles + 3, p1);
    EXPECT_EQ(knots[1], 0.0);
    EXPECT_EQ(knots[2], 1.0);
    ASSERT_EQ(BSlngen(&rc, p0, p0, &line, &kind), TRUE);
    EXPECT_EQ(kind, CURVE_POINT);
}

// The pairs of points define unbounded lines, not segments. In the first case the lines meet at x
// = 2 although the first pair only spans x = 0 to 1. Parallel and skew lines both give FALSE with
// RC_NO_SOLUTION, so the code does not tell them apart.
TEST(VarsellLines, IntersectionOfLines) {
    struct Case {
        double a0[3], a1[3], b0[3], b1[3];
        bool meets;
        double x[3];
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 3, 0}, true, {2, 0, 0}},
        {{1, 1, 1}, {2, 2, 2}, {0, 3, 3}, {1, 3, 3}, true, {3, 3, 3}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, {}}, // parallel
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 2, 1}, false, {}}, // skew
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        double x[3];
        const bs_short ok = BSxln(&rc, c.a0, c.a1, c.b0, c.b1, x);
        EXPECT_EQ(ok == TRUE, c.meets);
        if (c.meets) {
            EXPECT_EQ(rc, RC_OK);
            expect_point(x, c.x, 1e-12);
        } else {
            EXPECT_EQ(rc, RC_NO_SOLUTION);
        }
    }
}

// The arguments are both points first, then both directions, and the directions need not have unit
// length. The first line is the x axis and the second runs along y through (5, -3, 4), so the
// nearest points are (5, 0, 0) and (5, 0, 4), 4 apart.
TEST(VarsellLines, ClosestPointsOfSkewAndParallelLines) {
    const double pa[3] = {0, 0, 0}, da[3] = {2, 0, 0}, pb[3] = {5, -3, 4}, db[3] = {0, 1, 0};
    bs_long rc = RC_OK;
    bs_short par = 9;
    double dist = 0, ca[3], cb[3];
    ASSERT_EQ(BSlldist(&rc, pa, pb, da, db, &par, &dist, ca, cb), TRUE);
    EXPECT_EQ(par, 0);
    EXPECT_NEAR(dist, 4.0, 1e-12);
    const double wa[3] = {5, 0, 0}, wb[3] = {5, 0, 4};
    expect_point(ca, wa);
    expect_point(cb, wb);
    // An opposite direction still counts as parallel. The distance is then that of pb from the x
    // axis, sqrt(3 * 3 + 4 * 4) = 5.
    const double dpar[3] = {-3, 0, 0};
    ASSERT_EQ(BSlldist(&rc, pa, pb, da, dpar, &par, &dist, ca, cb), TRUE);
    EXPECT_EQ(par, 1);
    EXPECT_NEAR(dist, 5.0, 1e-12);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(BSlldist(&rc, pa, pb, zero, db, &par, &dist, ca, cb), FALSE);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
}

TEST(VarsellLines, FeetOnLinesAndPlanes) {
    // The six values are two points on the line, not a point and a direction. Here (p - first) *
    // (second - first) = -1 * 2 + 1 * 2 = 0, so the foot falls on the first point.
    const double line[6] = {1, 1, 0, 3, 3, 0};
    const double p[3] = {0, 2, 5};
    double f[3];
    bs_long rc = RC_OK;
    ASSERT_EQ(BSproj0(&rc, p, line, f), TRUE);
    const double want[3] = {1, 1, 0}; // the foot may lie behind the first point
    expect_point(f, want);
    // The normal has length 7, so the projection has to allow for its length. The foot keeps x and
    // y of p and takes z = 2 from the plane point q.
    const double n[3] = {0, 0, 7}, q[3] = {9, 9, 2};
    ASSERT_EQ(BSproj1(&rc, p, n, q, f), TRUE);
    const double want2[3] = {0, 2, 2};
    expect_point(f, want2);
    const double degenerate[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(BSproj0(&rc, p, degenerate, f), FALSE);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
}

TEST(VarsellLines, PointSetClasses) {
    struct Case {
        bs_long n;
        double pts[12];
        bs_long code;
    } cases[] = {
        {3, {1, 1, 1, 1, 1, 1, 1, 1, 1 + 1e-9}, PTS_COINCIDENT},
        {4, {0, 0, 0, 1, 1, 1, 3, 3, 3, -2, -2, -2}, PTS_COLLINEAR},
        {4, {0, 0, 5, 1, 0, 5, 0, 1, 5, 7, 3, 5}, PTS_PLANAR},
        {4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, PTS_NONPLANAR},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK, code = 0;
        double nrm[3];
        BSptlnplan(c.n, 0, c.pts, nullptr, &code, nrm, &rc);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(code, c.code);
        // A unit normal is expected for every class, including coincident, collinear and nonplanar
        // sets, where no single plane is determined.
        EXPECT_NEAR(std::hypot(nrm[0], nrm[1], nrm[2]), 1.0, 1e-12);
        if (code == PTS_PLANAR) {
            EXPECT_NEAR(std::fabs(nrm[2]), 1.0, 1e-12);
        }
        bs_short planar = 7;
        ASSERT_EQ(BStst_plan(c.n, c.pts, nullptr, &planar, nrm, &rc), TRUE);
        // Coincident and collinear points lie in some plane, so they count as planar here too.
        EXPECT_EQ(planar, c.code == PTS_NONPLANAR ? 0 : 1);
        bs_short col = 7;
        ASSERT_EQ(BScollinmn2(c.n, c.pts, nullptr, &col, &rc), TRUE);
        // The comparison relies on the numeric order of the codes, with coincident and collinear
        // below planar and nonplanar.
        EXPECT_EQ(col, c.code <= PTS_COLLINEAR ? 1 : 0);
    }
}

TEST(VarsellLines, WeightedPolesAreDividedOut) {
    // (2, 0, 0) with weight 2 is (1, 0, 0): the three points are collinear.
    const double pts[9] = {0, 0, 0, 2, 0, 0, 3, 0, 0};
    const double w[3] = {1, 2, 1};
    bs_long rc = RC_OK, code = 0;
    double nrm[3];
    BSptlnplan(3, 1, pts, w, &code, nrm, &rc);
    EXPECT_EQ(code, PTS_COLLINEAR);
    // A pole with weight zero cannot be divided by its weight, so the whole set is refused with
    // RC_INVALID.
    const double wz[3] = {1, 0, 1};
    BSptlnplan(3, 1, pts, wz, &code, nrm, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // A repeated point leaves only two different ones, which are collinear. The point (2, 2.5, 0)
    // misses the line y = x by 0.5 in y and is rejected.
    const double a[3] = {0, 0, 0}, b[3] = {1, 1, 0}, c[3] = {2, 2.5, 0};
    rc = RC_OK;
    EXPECT_EQ(BScollin(&rc, a, b, a), TRUE);
    EXPECT_EQ(BScollin(&rc, a, b, c), FALSE);
    const bs_long three = 3;
    const double many[9] = {0, 0, 0, 1, 1, 0, 2, 2, 0};
    EXPECT_EQ(BScollinmny(&rc, &three, many), TRUE);
}

} // namespace
