// Point chains of curves: the chain points lie on the curve, joint flags
// follow the tangents, and the chain converts back to the same quadratic.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_eval.h"
#include "quellan/exchange/point_chains.h"
#include "tests/support/knot_fixtures.hpp"
#include "tests/quellan/exchange/exchange_fixtures.hpp"

namespace {

void point(const bspline_curve *cv, double t, double *p) {
    bs_long rc = RC_OK;
    BScveval(cv, t, 0, p, &rc);
    ASSERT_EQ(rc, RC_OK);
}

// Distance from q to the curve, by dense sampling refined by golden section.
double distance_to(const bspline_curve *cv, const double *q) {
    const double t0 = cv->knots[cv->order - 1], t1 = cv->knots[cv->num_poles];
    auto d = [&](double t) {
        double p[3];
        point(cv, t, p);
        return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    };
    const int N = 2000;
    int best = 0;
    for (int i = 1; i <= N; ++i)
        if (d(t0 + (t1 - t0) * i / N) < d(t0 + (t1 - t0) * best / N)) best = i;
    // The bracket is one sample step on either side of the best sample, cut off at the ends of the
    // curve: best = 0 gives [t0, t0 + step]. The sampling is there to pick the right valley, since
    // the section search below finds just one local minimum.
    double a = t0 + (t1 - t0) * std::max(0, best - 1) / N,
           b = t0 + (t1 - t0) * std::min(N, best + 1) / N;
    // Each pass keeps 0.618 of the bracket, so 60 passes shrink it to about 3e-13 of its width. If
    // m1 is nearer than m2 the minimum is not looked for beyond m2, and the other way round.
    for (int it = 0; it < 60; ++it) {
        const double m1 = a + (b - a) * 0.382, m2 = a + (b - a) * 0.618;
        if (d(m1) < d(m2))
            b = m2;
        else
            a = m1;
    }
    return d(0.5 * (a + b));
}

// n counts segments. Neighbours share their end point, so pts holds 2n + 1 points of three doubles
// (start, middle, start, ..., end) and flags holds n - 1 entries, one per inner joint.
struct ChainResult {
    bs_long n = 0;
    std::vector<double> pts;
    std::vector<bs_short> flags;
};

ChainResult to_chain(const bspline_curve *cv, double tangent_tol = 1e-6) {
    ChainResult r;
    std::vector<double> room(3 * 400);
    std::vector<bs_short> flags(400);
    // owned starts at 9, neither 0 nor 1, so the check for 0 shows that the call wrote it. The
    // capacity 400 counts points, enough for 199 segments (399 points); within it the results go
    // to room and flags and nothing needs freeing.
    bs_short owned = 9;
    double *op = nullptr;
    bs_short *of = nullptr;
    bs_long rc = -1;
    BSbsptccypb(cv, 400, tangent_tol, &r.n, room.data(), &owned, &op, flags.data(), &of, &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(owned, 0);
    r.pts.assign(room.begin(), room.begin() + 3 * (2 * r.n + 1));
    r.flags.assign(flags.begin(), flags.begin() + std::max<bs_long>(0, r.n - 1));
    return r;
}

TEST(PointChains, QuadraticBezierGivesStartMiddleAndEnd) {
    bspline_curve *cv = fx::curve(3, {0, 0, 0, 2, 2, 2}, {0, 0, 0, 1, 2, 0, 2, 0, 1});
    const ChainResult r = to_chain(cv);
    ASSERT_EQ(r.n, 1);
    double mid[3];
    // The domain is [0, 2], so parameter 1 is its middle, where the poles count 1/4, 1/2 and 1/4:
    // the point is (1, 1, 0.25).
    point(cv, 1.0, mid);
    const double want[9] = {0, 0, 0, mid[0], mid[1], mid[2], 2, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r.pts[i], want[i], 1e-12);
    bs_long rc = RC_OK;
    BSfreecv(&rc, cv);
}

TEST(PointChains, QuadraticCurveConvertsBackToItself) {
    // Uniform spans on [0, 1], so the rebuilt parametrisation is the same.
    bspline_curve *cv = fx::curve(3, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1},
                                  {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 1, 2, 4, 0, 0, 5, 1, 1});
    const ChainResult r = to_chain(cv);
    ASSERT_EQ(r.n, 4);
    for (bs_short f : r.flags) EXPECT_EQ(f, 1); // simple knots: C1 joints
    bspline_curve *back = nullptr;
    bs_long rc = RC_OK;
    // Four segments need 9 poles: BSccypbtbsp fills a curve whose order and pole count were set
    // here. The inner knots come back doubled, so the curves are compared by points and not by
    // poles.
    BSalloccv(3, 2 * r.n + 1, 0, 0, &back, &rc);
    BSccypbtbsp(r.n, r.pts.data(), back, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int q = 0; q <= 100; ++q) {
        double a[3], b[3];
        point(cv, q / 100.0, a);
        point(back, q / 100.0, b);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-10);
    }
    BSfreecv(&rc, back);
    BSfreecv(&rc, cv);
}

TEST(PointChains, CubicAndRationalCurvesAreFittedWithinChordHeight) {
    const double tol = BSparameters[BSTOLPAR_chord_height_tol];
    struct Case {
        int order;
        std::vector<double> knots, pts, w;
    };
    // The cosine of 45 degrees, the middle weight that makes a quadratic a true quarter circle.
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {4, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 3, 0, 2, -1, 1, 4, 2, 0, 5, 0, 0}, {}},
        // a quarter circle of radius 3
        {3, {0, 0, 0, 1, 1, 1}, {3, 0, 0, 3, 3, 0, 0, 3, 0}, {1, h, 1}},
    };
    for (const Case &cs : cases) {
        bspline_curve *cv = fx::curve(cs.order, cs.knots, cs.pts, cs.w);
        const ChainResult r = to_chain(cv);
        ASSERT_GE(r.n, 2);
        for (bs_long i = 0; i < 2 * r.n + 1; ++i)
            EXPECT_LE(distance_to(cv, &r.pts[3 * i]), 2 * tol) << i;
        // Both inputs are smooth, the cubic through its simple knot and the circle as a single
        // span, so a joint that exists only because the fitting cut the curve must be flagged 1
        // too.
        for (size_t i = 0; i < r.flags.size(); ++i) EXPECT_EQ(r.flags[i], 1) << i;
        if (!cs.w.empty()) {
            for (bs_long i = 0; i < 2 * r.n + 1; ++i)
                EXPECT_NEAR(std::hypot(r.pts[3 * i], r.pts[3 * i + 1]), 3.0, 2 * tol);
        }
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
}

TEST(PointChains, CornersAndZeroLegsGiveFlagZero) {
    struct Case {
        std::vector<double> pts;
        bs_short flag;
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0}, 0}, // right angle at the joint
        {{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, 1}, // straight through
        {{0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 1, 0, 2, 2, 0}, 0}, // zero incoming leg
    };
    for (const Case &cs : cases) {
        // The double knot at 1 makes the third pole the joint, so the legs compared are pole 2 to
        // 3 and pole 3 to 4. In the first case they are (1, 0, 0) and (0, 1, 0); in the last,
        // poles 2 and 3 coincide and there is no incoming direction.
        bspline_curve *cv = fx::curve(3, {0, 0, 0, 1, 1, 2, 2, 2}, cs.pts);
        const ChainResult r = to_chain(cv);
        ASSERT_EQ(r.n, 2);
        EXPECT_EQ(r.flags[0], cs.flag);
        bs_long rc = RC_OK;
        BSfreecv(&rc, cv);
    }
}

TEST(PointChains, ResultsGoToOwnedArraysWhenTheCallersAreTooSmall) {
    bspline_curve *cv = fx::curve(3, {0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0});
    // Two spans need 2 * 2 + 1 = 5 points: 5 just fits, 4 is one short and 0 is no room at all.
    for (bs_long capacity : {5, 4, 0}) {
        xf::LiveBlocks live;
        std::vector<double> room(3 * 5, -1.0);
        bs_short flags[2] = {-1, -1};
        bs_short owned = 9;
        double *op = nullptr;
        bs_short *of = nullptr;
        bs_long n = 0, rc = -1;
        BSbsptccypb(cv, capacity, 1e-6, &n, room.data(), &owned, &op, flags, &of, &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(owned, capacity >= 5 ? 0 : 1);
        const double *pts = owned ? op : room.data();
        const bs_short *fl = owned ? of : flags;
        EXPECT_EQ(pts[12], 3.0);
        EXPECT_EQ(fl[0], 1);
        if (owned) {
            // When the call allocates, the caller's array stays untouched, and both op and of pass
            // to the caller, who frees them with BSdbgfree.
            EXPECT_EQ(room[0], -1.0);
            BSdbgfree(op);
            BSdbgfree(of);
        }
        live.expect_same();
    }
    bs_long rc = RC_OK;
    BSfreecv(&rc, cv);
}

TEST(PointChains, ChainToCurveKnotsAndMiddlePoints) {
    // Two segments; middle points at parameters 0.25 and 0.75.
    const double pts[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, -1, 1, 4, 0, 2};
    bspline_curve *cv = nullptr;
    bs_long rc = RC_OK;
    BSalloccv(3, 5, 0, 0, &cv, &rc);
    BSccypbtbsp(2, pts, cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(std::vector<double>(cv->knots, cv->knots + 8),
              (std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}));
    // The middle point lies on the curve and is not the pole. For the first segment the pole is 2
    // * (1, 1, 0) - ((0, 0, 0) + (2, 0, 0)) / 2 = (1, 2, 0), which brings the curve through (1, 1,
    // 0) at 0.25.
    for (int s = 0; s < 2; ++s) {
        double p[3];
        point(cv, 0.25 + 0.5 * s, p);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], pts[3 * (2 * s + 1) + c], 1e-14);
        point(cv, 0.5 * s, p);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], pts[3 * (2 * s) + c], 1e-14);
    }
    EXPECT_EQ(cv->planar, 0);
    BSfreecv(&rc, cv);
}

TEST(PointChains, BadInputGivesACode) {
    bspline_curve *cv = nullptr;
    bs_long rc = RC_OK;
    BSalloccv(3, 5, 0, 0, &cv, &rc);
    const double pts[] = {0, 0, 0, 1, NAN, 0, 2, 0, 0};
    struct Case {
        bs_long n;
        const double *p;
        bs_long code;
    };
    const Case cases[] = {{0, pts, RC_INVALID},
                          {-1, pts, RC_NEGATIVE_COUNT},
                          {1, nullptr, RC_INVALID},
                          {1, pts, RC_INVALID}};
    for (const Case &cs : cases) {
        // Clearing the trace makes entry 0 belong to the call that follows.
        VStest_trace_clear();
        BSccypbtbsp(cs.n, cs.p, cv, &rc);
        EXPECT_EQ(rc, cs.code);
        EXPECT_STREQ(VStest_trace_name(0), "BSccypbtbsp");
    }
    bs_long n = 0;
    bs_short owned = 0;
    double *op = nullptr;
    bs_short *of = nullptr;
    double room[9];
    BSbsptccypb(nullptr, 3, 1e-6, &n, room, &owned, &op, nullptr, &of, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    bspline_curve *line = fx::curve(2, {0, 0, 1, 1}, {0, 0, 0, 1, 0, 0});
    BSbsptccypb(line, -1, 1e-6, &n, room, &owned, &op, nullptr, &of, &rc);
    EXPECT_EQ(rc, RC_NEGATIVE_COUNT);
    BSbsptccypb(line, 3, NAN, &n, room, &owned, &op, nullptr, &of, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSfreecv(&rc, line);
    BSfreecv(&rc, cv);
}

TEST(PointChains, RefusedAllocationsLeakNothing) {
    bspline_curve *cv =
        fx::curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0});
    bool succeeded = false;
    for (bs_long nth = 1; nth < 300 && !succeeded; ++nth) {
        xf::LiveBlocks live;
        VStest_fail_nth_alloc(nth);
        bs_long n = 0, rc = RC_OK;
        bs_short owned = 0;
        double *op = nullptr;
        bs_short *of = nullptr;
        // Capacity 0 with null arrays forces the results into owned arrays, so their allocations
        // are refused in turn as well as those of the fitting.
        BSbsptccypb(cv, 0, 1e-6, &n, nullptr, &owned, &op, nullptr, &of, &rc);
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK) {
            succeeded = true;
            EXPECT_EQ(owned, 1);
        } else {
            EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << rc;
            // After a failure op may still hold a block, but only with owned at 1, so that the
            // cleanup below can go by owned alone.
            EXPECT_TRUE(op == nullptr || owned == 1);
        }
        if (owned) {
            BSdbgfree(op);
            BSdbgfree(of);
        }
        live.expect_same();
    }
    EXPECT_TRUE(succeeded);
    bs_long rc = RC_OK;
    BSfreecv(&rc, cv);
}

} // namespace
