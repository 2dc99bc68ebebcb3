// Feet of perpendiculars, plane hits, joins, continuations and node points
// of curves, checked on circles and lines whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curvehits.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_extend.h"

namespace {

// A curve record whose arrays live in the vectors of the same object. The record only borrows
// them, so it must not go to BSfreecv, and a copied Room would still point at the arrays of its
// source. Counts, order and flags start at zero, and the test or the routine that fills the curve
// has to set them.
struct Room {
    std::vector<double> poles, weights, knots;
    bspline_curve cv{};
    // Here n and order are capacities: there is room for n poles and n + order knots, and a result
    // may use fewer.
    explicit Room(size_t n, size_t order = 4)
        : poles(3 * n, 0.0), weights(n, 1.0), knots(n + order, 0.0) {
        cv.poles = poles.data(), cv.weights = weights.data(), cv.knots = knots.data();
    }
};

// Full unit circle about the origin in z = 0, from (1, 0, 0).
struct Circle : Room {
    // Seven poles of order 3 need 7 + 3 = 10 knots, which is just what this Room holds.
    Circle() : Room(7, 3) {
        const double c[3] = {0, 0, 0}, s[3] = {1, 0, 0}, n[3] = {0, 0, 1};
        bs_long rc = RC_OK;
        BSprepcircp(&rc, c, s, n, &cv, nullptr, nullptr);
    }
};

double dist3(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(CurveFeet, PerpendicularsToACircle) {
    Circle c;
    struct Case {
        double p[3];
        bs_short count;
        double nearest[3];
    } cases[] = {
        {{0.5, 0, 0}, 2, {1, 0, 0}},       // inside: the nearest and the opposite point
        {{0, 3, 0}, 2, {0, 1, 0}},         // outside
        {{0.6, 0.8, 2}, 2, {0.6, 0.8, 0}}, // above the plane
    };
    // For (0.5, 0, 0) the two feet are at distances 0.5 and 1.5, and t and d must describe the
    // nearer one. The distance is also compared with one measured from the evaluated foot, so
    // parameter and distance have to agree.
    for (const Case &k : cases) {
        bs_short count = 0;
        double t = -1, d = -1, x[3];
        bs_long rc = RC_OK;
        ASSERT_TRUE(BSperpa(&rc, &c.cv, k.p, k.p, &count, &t, &d));
        EXPECT_EQ(count, k.count);
        ASSERT_TRUE(BScveval(&c.cv, t, 0, x, &rc));
        EXPECT_LT(dist3(x, k.nearest), 1e-9);
        EXPECT_NEAR(d, dist3(x, k.p), 1e-12);
    }
    // A segment and a point beyond its end: no foot.
    Room seg(2, 2);
    const double a[6] = {0, 0, 0, 1, 0, 0}, kn[4] = {0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) seg.poles[i] = a[i];
    for (int i = 0; i < 4; ++i) seg.knots[i] = kn[i];
    seg.cv.order = 2, seg.cv.num_poles = 2, seg.cv.num_knots = 4, seg.cv.rational = 0;
    // The perpendicular from (2, 1, 0) meets the line of the segment at x = 2, past its end at x =
    // 1. The call still succeeds, and having no foot shows only in the count.
    const double beyond[3] = {2, 1, 0};
    // Starts at a wrong value so that the zero must have been written by the call.
    bs_short count = 5;
    double t = 0;
    bs_long rc = RC_OK;
    ASSERT_TRUE(BSperpa(&rc, &seg.cv, beyond, beyond, &count, &t, nullptr));
    EXPECT_EQ(count, 0);
}

TEST(CurveFeet, CurvatureCentreOfACircle) {
    Circle c;
    for (double t : {0.1, 0.4, 0.77}) {
        double p[3], tan[3], nor[3], k, r, centre[3], bin[3];
        bs_long rc = RC_OK;
        ASSERT_TRUE(BSrdcencrcv(&rc, &c.cv, &t, p, tan, nor, &k, &r, centre, bin));
        EXPECT_NEAR(k, 1.0, 1e-9);
        EXPECT_NEAR(r, 1.0, 1e-9);
        EXPECT_LT(std::hypot(centre[0], centre[1], centre[2]), 1e-9);
        // The circle runs counterclockwise seen from +z, so tangent cross normal points along +z.
        EXPECT_NEAR(bin[2], 1.0, 1e-12);
    }
}

// The circle is closed, so in the tangent case the touching point is both its start and its end
// and must be reported once. The plane x = 0.5 gives the two points with y = sqrt(0.75) and
// -sqrt(0.75).
TEST(PlaneHits, CircleCutByPlanes) {
    Circle c;
    struct Case {
        double p[3], n[3];
        bs_long hits;
    } cases[] = {
        {{0.5, 0, 0}, {1, 0, 0}, 2}, // x = 0.5
        {{0, 0, 0}, {1, 1, 0}, 2},   // through the centre
        {{1, 0, 0}, {1, 0, 0}, 1},   // tangent at the start point
        {{2, 0, 0}, {1, 0, 0}, 0},   // misses
    };
    for (const Case &k : cases) {
        // Room for seven hits, three coordinates each.
        double pts[21], par[7];
        bs_long n = -1, aux = -1, rc = RC_OK;
        ASSERT_TRUE(BSpl_cv_int(&rc, &c.cv, k.p, k.n, &n, pts, par, &aux, nullptr, nullptr));
        EXPECT_EQ(n, k.hits) << k.p[0];
        for (bs_long i = 0; i < n; ++i) {
            // Offset from the plane along its normal. The z term is left out because each normal
            // in the table has z = 0.
            const double off = (pts[3 * i] - k.p[0]) * k.n[0] + (pts[3 * i + 1] - k.p[1]) * k.n[1];
            EXPECT_NEAR(off, 0.0, 1e-9);
            EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 1.0, 1e-9);
            if (i > 0) {
                // Strictly rising parameters also rule out the same hit being listed twice.
                EXPECT_GT(par[i], par[i - 1]);
            }
        }
    }
}

TEST(CurveJoins, MergedCurveRunsThroughBothParts) {
    // Two quarter arcs meeting at (0, 1, 0); the second given reversed.
    const double s = std::sqrt(0.5);
    Room a(3, 3), b(3, 3);
    // Poles are stored multiplied by their weights: the corner (1, 1, 0) with weight s = sqrt(0.5)
    // becomes (s, s, 0).
    const double pa[9] = {1, 0, 0, s, s, 0, 0, 1, 0}, wa[3] = {1, s, 1};
    // This arc runs from (-1, 0, 0) to (0, 1, 0), so both parts end at the joint and the merge has
    // to turn the second one round.
    const double pb[9] = {-1, 0, 0, -s, s, 0, 0, 1, 0};
    const double kn[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 9; ++i) a.poles[i] = pa[i], b.poles[i] = pb[i];
    for (int i = 0; i < 3; ++i) a.weights[i] = b.weights[i] = wa[i];
    for (int i = 0; i < 6; ++i) a.knots[i] = b.knots[i] = kn[i];
    for (Room *r : {&a, &b})
        r->cv.order = 3, r->cv.num_poles = 3, r->cv.num_knots = 6, r->cv.rational = 1;
    Room out(10, 4);
    bs_long rc = RC_OK;
    ASSERT_TRUE(BSmerge_cv(&rc, &a.cv, &b.cv, &out.cv));
    // Two arcs of three poles share the one at the joint: 3 + 3 - 1 = 5.
    EXPECT_EQ(out.cv.num_poles, 5);
    // The curve is defined from knot order - 1 to knot num_poles, here indices 2 and 5.
    const double t0 = out.cv.knots[2], t1 = out.cv.knots[out.cv.num_poles];
    double x[3];
    ASSERT_TRUE(BScveval(&out.cv, t0, 0, x, &rc));
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    ASSERT_TRUE(BScveval(&out.cv, t1, 0, x, &rc));
    EXPECT_NEAR(x[0], -1.0, 1e-12);
    for (int i = 0; i <= 40; ++i) {
        ASSERT_TRUE(BScveval(&out.cv, t0 + (t1 - t0) * i / 40.0, 0, x, &rc));
        EXPECT_NEAR(std::hypot(x[0], x[1]), 1.0, 1e-12) << i;
        // The radius alone would also accept a path through the lower half, so y must not go
        // negative.
        EXPECT_GE(x[1], -1e-12);
    }
    // End weight made 1 at the end.
    ASSERT_TRUE(BSchgcvewlr(&out.cv, &out.cv, 1, &rc));
    EXPECT_EQ(out.cv.weights[out.cv.num_poles - 1], 1.0);
}

TEST(CurveJoins, ContinuationsKeepTheCurve) {
    // A cubic Bezier span continued by its own polynomial, and continued to a
    // target with a matching end tangent.
    Room c(4, 4);
    const double p[12] = {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0};
    const double kn[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 12; ++i) c.poles[i] = p[i];
    for (int i = 0; i < 8; ++i) c.knots[i] = kn[i];
    c.cv.order = 4, c.cv.num_poles = 4, c.cv.num_knots = 8, c.cv.rational = 0;
    for (bs_short end : {0, 1}) {
        // The continued curve is the same cubic over a longer interval, so four poles are still
        // enough.
        Room e(4, 4);
        bs_long rc = RC_OK;
        ASSERT_TRUE(BSpoly_ext(&rc, &c.cv, &end, &e.cv));
        // Knots 3 and 4 bound the single span. End 0 lengthens it to [-1, 1] and end 1 to [0, 2],
        // and in both cases the old interval [0, 1] must give the old points.
        EXPECT_EQ(e.cv.knots[3], end ? 0.0 : -1.0);
        EXPECT_EQ(e.cv.knots[4], end ? 2.0 : 1.0);
        for (int i = 0; i <= 10; ++i) {
            double x[3], y[3];
            ASSERT_TRUE(BScveval(&c.cv, i / 10.0, 0, x, &rc));
            ASSERT_TRUE(BScveval(&e.cv, i / 10.0, 0, y, &rc));
            EXPECT_LT(dist3(x, y), 1e-12);
        }
    }
    Room out(10, 4);
    const double end_pt[3] = {3, 0, 0}, target[3] = {5, -1, 0};
    bs_long rc = RC_OK;
    ASSERT_TRUE(BSpolyxttpt(&rc, &c.cv, end_pt, target, &out.cv));
    // Position in the first three values, first derivative in the next three.
    double x[6], y[6];
    ASSERT_TRUE(BScveval(&out.cv, out.cv.knots[out.cv.num_poles], 0, x, &rc));
    EXPECT_LT(dist3(x, target), 1e-12);
    // Tangent continuity at the old end.
    ASSERT_TRUE(BScveval(&out.cv, 1.0 - 1e-9, 1, x, &rc));
    ASSERT_TRUE(BScveval(&out.cv, 1.0 + 1e-9, 1, y, &rc));
    // Whole derivative vectors are compared, so speed must match as well as direction. At t = 1
    // the cubic has 3 * ((3, 0, 0) - (2, 1, 0)) = (3, -3, 0). The samples lie 1e-9 to either side
    // of the joint, hence the looser tolerance.
    EXPECT_LT(dist3(x + 3, y + 3), 1e-6);
}

TEST(NodePoints, GrevilleValuesAndMidpoints) {
    Circle c;
    // Seven poles give seven Greville values, and the midpoints between neighbours add six, 13 in
    // all with three coordinates each.
    double par[13], pts[39];
    bs_long n = 0, rc = RC_OK;
    ASSERT_TRUE(BScvnodpts(&c.cv, 1, &n, par, pts, &rc));
    EXPECT_EQ(n, 13);
    for (bs_long i = 0; i < n; ++i) {
        EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 1.0, 1e-12);
        if (i > 0) {
            EXPECT_GT(par[i], par[i - 1]);
        }
    }
    double interval[2];
    ASSERT_TRUE(BSfndneighb(par[0], n, par, 0, 1e-9, 1, interval, &rc));
    // The first node of a closed curve takes its lower neighbour from the far end of the list, so
    // the interval comes back with its ends in descending order and cannot be used as a plain
    // range.
    EXPECT_GT(interval[0], interval[1]); // across the seam
    ASSERT_TRUE(BSfndneighb(par[4], n, par, 4, 1e-9, 0, interval, &rc));
    EXPECT_EQ(interval[0], par[3]);
    EXPECT_EQ(interval[1], par[5]);
}

} // namespace
