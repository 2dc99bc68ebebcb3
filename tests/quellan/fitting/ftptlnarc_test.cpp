// Lines and arcs through points, checked against the circles and lines the
// points were sampled from: each element passes through its own points
// within the tolerance, arcs lie on the known circle, and the first-point
// indices and circular flags match the way the points were made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/leak_check.hpp"
#include "quellan/fitting/arcs_lines.h"
#include "tests/support/op_fixtures.hpp"

namespace {

using PointArcs = testsupport::LeakCheck;

struct Result {
    bs_long count = -1, rc = RC_OK;
    bspline_curve **curves = nullptr;
    bs_long *starts = nullptr;
    bs_short *kinds = nullptr;
    Result(const std::vector<double> &pts, double L, double tol) {
        BSftptlnarc((bs_long)pts.size() / 3, pts.data(), L, tol, &count, &curves, &starts, &kinds,
                    &rc);
    }
    ~Result() {
        for (bs_long i = 0; curves && i < count; ++i) {
            bs_long r = RC_OK;
            BSfreecv(&r, curves[i]);
        }
        BSdbgfree(curves);
        BSdbgfree(starts);
        BSdbgfree(kinds);
    }
};

// A circle of radius r about c in the plane spanned by the unit vectors u
// and v, at angles a0 + k (a1 - a0) / m, k = 0 .. m.
void circle_pts(std::vector<double> &out, const double *c, double r, const double *u,
                const double *v, double a0, double a1, int m, bool skip_first = false) {
    for (int k = skip_first ? 1 : 0; k <= m; ++k) {
        const double a = a0 + (a1 - a0) * k / m;
        for (int i = 0; i < 3; ++i)
            out.push_back(c[i] + r * (std::cos(a) * u[i] + std::sin(a) * v[i]));
    }
}

// Expected element: first point, kind and, for an arc, its circle.
struct Want {
    bs_long start;
    bs_short kind;
    double centre[3];
    double radius;
};

void check(const Result &res, const std::vector<double> &pts, double tol,
           const std::vector<Want> &want) {
    ASSERT_EQ(res.rc, RC_OK);
    ASSERT_EQ(res.count, (bs_long)want.size());
    const bs_long n = (bs_long)pts.size() / 3;
    for (bs_long i = 0; i < res.count; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(res.starts[i], want[i].start);
        EXPECT_EQ(res.kinds[i], want[i].kind);
        const bspline_curve *c = res.curves[i];
        ASSERT_NE(c, nullptr);
        const bs_long s = res.starts[i], e = i + 1 < res.count ? res.starts[i + 1] : n - 1;
        bs_long rc = RC_OK;
        for (bs_long j = s; j <= e; ++j) {
            double t = 0, foot[3], d = 0;
            BSmdstptcv(c, &pts[3 * j], &t, foot, &d, &rc);
            EXPECT_LE(d, tol) << "point " << j;
        }
        if (want[i].kind == 1) {
            EXPECT_EQ(c->order, 3);
            EXPECT_EQ(c->rational, 1);
            const double a = c->knots[c->order - 1], b = c->knots[c->num_poles];
            for (int k = 0; k <= 50; ++k) {
                auto p = opfix::at(c, a + (b - a) * k / 50.0);
                EXPECT_NEAR(opfix::dist(p, want[i].centre), want[i].radius,
                            1e-9 * (1 + want[i].radius));
            }
        } else {
            EXPECT_EQ(c->order, 2);
        }
    }
}

const double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};

// The tolerance bounds the distance of the arc from the points and from the
// chords between them; points 10 to 15 degrees apart on circles of radius 2
// to 5 have chords within 0.05 of their circle.
constexpr double kTol = 0.05;

TEST_F(PointArcs, PointsOnCirclesComeBackAsArcs) {
    const double tol = kTol;
    // Three quarters of a circle in a tilted plane.
    {
        const double c[3] = {1, 2, 3}, s = std::sqrt(0.5);
        const double u[3] = {1, 0, 0}, v[3] = {0, s, s};
        std::vector<double> pts;
        circle_pts(pts, c, 4, u, v, 0, 1.5 * M_PI, 18);
        Result res(pts, 0.5, tol);
        check(res, pts, tol, {{0, 1, {1, 2, 3}, 4}});
        EXPECT_EQ(res.curves[0]->phy_closed, 0);
    }
    // Many points (work arrays beyond the local ones): still one arc.
    {
        const double c[3] = {0, 0, 0};
        std::vector<double> pts;
        circle_pts(pts, c, 6, kX, kY, 0.3, 4.0, 149);
        Result res(pts, 0.5, tol);
        check(res, pts, tol, {{0, 1, {0, 0, 0}, 6}});
    }
    // A closed ring of points: one full circle through point 0.
    {
        const double c[3] = {-2, 0, 1};
        std::vector<double> pts;
        circle_pts(pts, c, 3, kX, kY, 0, 2 * M_PI, 24);
        Result res(pts, 0.5, tol);
        check(res, pts, tol, {{0, 1, {-2, 0, 1}, 3}});
        ASSERT_EQ(res.count, 1);
        EXPECT_EQ(res.curves[0]->phy_closed, 1);
        const bspline_curve *cv = res.curves[0];
        EXPECT_LT(opfix::dist(opfix::at(cv, cv->knots[2]), &pts[0]), 1e-9);
        // It runs the way the points do: past point 0 towards point 1.
        auto d = opfix::at(cv, cv->knots[2], 1);
        EXPECT_GT(d[3] * (pts[3] - pts[0]) + d[4] * (pts[4] - pts[1]), 0.0);
    }
}

TEST_F(PointArcs, SCurveSplitsAtTheTurningPoint) {
    // Upper half of the circle about (0, 0) from (-5, 0) to (5, 0), turning
    // right, then the lower half about (10, 0) to (15, 0), turning left.
    const double tol = kTol, c1[3] = {0, 0, 0}, c2[3] = {10, 0, 0};
    std::vector<double> pts;
    circle_pts(pts, c1, 5, kX, kY, M_PI, 0, 12);
    circle_pts(pts, c2, 5, kX, kY, M_PI, 2 * M_PI, 12, true);
    Result res(pts, 0.5, tol);
    check(res, pts, tol, {{0, 1, {0, 0, 0}, 5}, {12, 1, {10, 0, 0}, 5}});
}

TEST_F(PointArcs, LineIntoArcAndTwoPlanes) {
    const double tol = kTol;
    // A straight stretch along x into the circle of radius 2 about (0, 2, 0)
    // it touches at the origin.
    {
        std::vector<double> pts;
        for (int k = 0; k < 5; ++k) pts.insert(pts.end(), {-4.0 + k, 0, 0});
        const double c[3] = {0, 2, 0};
        circle_pts(pts, c, 2, kX, kY, -M_PI / 2, M_PI / 2, 12, true);
        Result res(pts, 0.5, tol);
        check(res, pts, tol, {{0, 0, {}, 0}, {4, 1, {0, 2, 0}, 2}});
    }
    // A quarter circle in z = 0 and one in y = 5 meeting at (0, 5, 0): two
    // planar runs, an arc in each.
    {
        std::vector<double> pts;
        const double c1[3] = {0, 0, 0}, c2[3] = {0, 5, -5};
        circle_pts(pts, c1, 5, kX, kY, 0, M_PI / 2, 9);
        circle_pts(pts, c2, 5, kX, kZ, M_PI / 2, 0, 9, true);
        Result res(pts, 0.5, tol);
        check(res, pts, tol, {{0, 1, {0, 0, 0}, 5}, {9, 1, {0, 5, -5}, 5}});
    }
}

TEST_F(PointArcs, StraightResults) {
    const double tol = 1e-6;
    // Collinear points: one line from the first to the last point.
    {
        std::vector<double> pts = {0, 0, 0, 1, 1, 0, 3, 3, 0, 2, 2, 0};
        Result res(pts, 0.5, tol);
        ASSERT_EQ(res.rc, RC_OK);
        ASSERT_EQ(res.count, 1);
        EXPECT_EQ(res.kinds[0], 0);
        EXPECT_EQ(res.starts[0], 0);
        EXPECT_EQ(res.curves[0]->num_poles, 2);
        EXPECT_LT(opfix::dist(opfix::at(res.curves[0], 1.0), &pts[9]), 1e-12);
    }
    // An arc shorter than the minimum arc length: one polyline through the
    // points.
    {
        std::vector<double> pts;
        const double c[3] = {0, 0, 0};
        circle_pts(pts, c, 1, kX, kY, 0, 1.0, 6);
        Result res(pts, 5.0, tol);
        ASSERT_EQ(res.rc, RC_OK);
        ASSERT_EQ(res.count, 1);
        EXPECT_EQ(res.kinds[0], 0);
        EXPECT_EQ(res.curves[0]->num_poles, 7);
        check(res, pts, 1e-9, {{0, 0, {}, 0}});
    }
}

TEST_F(PointArcs, BadInputAndAllocationFailures) {
    std::vector<double> two = {0, 0, 0, 1, 0, 0};
    Result r2(two, 0.5, 1e-6);
    EXPECT_EQ(r2.rc, RC_INVALID);
    EXPECT_EQ(r2.count, 0);
    EXPECT_EQ(r2.curves, nullptr);
    std::vector<double> bad = {0, 0, 0, NAN, 1, 0, 2, 0, 0};
    Result rn(bad, 0.5, 1e-6);
    EXPECT_EQ(rn.rc, RC_INVALID);
    bs_long count = 3, rc = RC_OK;
    BSftptlnarc(3, nullptr, 0.5, 1e-6, &count, nullptr, nullptr, nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(count, 0);

    // The S-curve under failing allocations: a failure returns nothing and
    // leaks nothing, and some count of allocations lets it through.
    const double c1[3] = {0, 0, 0}, c2[3] = {10, 0, 0};
    std::vector<double> pts;
    circle_pts(pts, c1, 5, kX, kY, M_PI, 0, 12);
    circle_pts(pts, c2, 5, kX, kY, M_PI, 2 * M_PI, 12, true);
    bool done = false;
    for (bs_long k = 1; k < 2000 && !done; ++k) {
        VStest_fail_nth_alloc(k);
        Result res(pts, 0.5, kTol);
        VStest_fail_nth_alloc(0);
        done = res.rc == RC_OK;
        if (!done) {
            EXPECT_TRUE(res.rc == RC_NO_MEMORY || res.rc == RC_NO_SCRATCH) << k << " " << res.rc;
            EXPECT_EQ(res.count, 0);
            EXPECT_EQ(res.curves, nullptr);
        }
    }
    EXPECT_TRUE(done);
}

} // namespace
