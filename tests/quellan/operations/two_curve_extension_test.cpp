// Two curves extended to their meeting point seen along a view: both
// outputs end at one point, which lies on both extended curves' paths as
// seen along the view, and each output keeps its original curve.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using opgeo::Curve;
using opgeo::V3;

// An output record with space for 100 poles of order 4, including weights. It remembers its three
// array pointers at construction.
struct Room {
    Curve c;
    double *poles, *knots, *weights;
    Room()
        : c(4, std::vector<double>(100 + 4, 0.0), std::vector<V3>(100, V3{0, 0, 0}),
            std::vector<double>(100, 1.0)) {
        poles = c.cv->poles, knots = c.cv->knots, weights = c.cv->weights;
    }
    // This body runs before c is destroyed, so c gets its own arrays back whatever a call has left
    // in those fields.
    ~Room() { c.cv->poles = poles, c.cv->knots = knots, c.cv->weights = weights; }
    V3 at(bool end) const {
        const bspline_curve *cv = c.cv;
        // The ends are read from the knots as they stand after the call, since an extension can
        // move either end of the parameter range.
        return opgeo::eval(cv, end ? cv->knots[cv->num_poles] : cv->knots[cv->order - 1]);
    }
};

Curve segment(V3 a, V3 b) { return Curve(2, {0, 0, 1, 1}, {a, b}); }

Curve straight3(V3 a, V3 b) {
    // With the middle pole at the midpoint, the quadratic moves along the line at constant speed,
    // exactly as the order 2 segment does.
    const V3 m{0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    return Curve(3, {0, 0, 0, 1, 1, 1}, {a, m, b});
}

TEST(TwoCurveExtension, StraightCurvesMeetAtTheirCrossing) {
    struct Case {
        V3 a0, a1, b0, b1;
        // One entry for each curve: nonzero extends it at its end, zero at its start. In the
        // second case the first curve runs from x = 4 to 5, so it must grow backwards from its
        // start to reach x = 3.
        bs_long ends[2];
        V3 view;
        // Where the curves lie at different depths along the view, the meeting point is halfway: z
        // = 0 and z = 2 give 1. The view need not have unit length, as {0, 0, 2} expects the same
        // point as {0, 0, 1}.
        V3 meet;
        int order;
        const char *what;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {3, -2, 0}, {3, -1, 0}, {1, 1}, {0, 0, 1}, {3, 0, 0}, 2, "ends"},
        {{4, 0, 0},
         {5, 0, 0},
         {3, -2, 0},
         {3, -1, 0},
         {0, 1},
         {0, 0, 1},
         {3, 0, 0},
         2,
         "start and end"},
        {{0, 0, 0},
         {1, 0, 0},
         {3, -2, 2},
         {3, -1, 2},
         {1, 1},
         {0, 0, 1},
         {3, 0, 1},
         2,
         "depths differ"},
        {{0, 0, 0},
         {1, 0, 0},
         {3, -2, 2},
         {3, -1, 2},
         {1, 1},
         {0, 0, 2},
         {3, 0, 1},
         2,
         "rotated view"},
        {{0, 0, 0},
         {0, 1, 0},
         {0, 3, -2},
         {0, 3, -1},
         {1, 1},
         {1, 0, 0},
         {0, 3, 0},
         2,
         "view along x"},
        {{0, 0, 0}, {1, 0, 0}, {3, -2, 0}, {3, -1, 0}, {1, 1}, {0, 0, 1}, {3, 0, 0}, 3, "order 3"},
    };
    for (const Case &c : cases) {
        Curve A = c.order == 2 ? segment(c.a0, c.a1) : straight3(c.a0, c.a1);
        Curve B = c.order == 2 ? segment(c.b0, c.b1) : straight3(c.b0, c.b1);
        Room o1, o2;
        bs_long rc = RC_OK;
        BSplyx2cv3d(A.cv, B.cv, c.view.data(), c.ends, o1.c.cv, o2.c.cv, &rc);
        ASSERT_EQ(rc, RC_OK) << c.what;
        // The end that was extended is the one compared with meet; the opposite test on ends
        // further down picks the end that must not move.
        const V3 m1 = o1.at(c.ends[0] != 0), m2 = o2.at(c.ends[1] != 0);
        EXPECT_LT(opgeo::norm(opgeo::sub(m1, c.meet)), 1e-7) << c.what;
        EXPECT_LT(opgeo::norm(opgeo::sub(m2, c.meet)), 1e-7) << c.what;
        // The far ends stay where they were.
        EXPECT_LT(opgeo::norm(opgeo::sub(o1.at(c.ends[0] == 0), c.ends[0] ? c.a0 : c.a1)), 1e-9)
            << c.what;
        EXPECT_LT(opgeo::norm(opgeo::sub(o2.at(c.ends[1] == 0), c.ends[1] ? c.b0 : c.b1)), 1e-9)
            << c.what;
        EXPECT_EQ(VStest_live_scratch(), 0);
    }
}

TEST(TwoCurveExtension, CurvedEndsAreContinuedPolynomially) {
    // A cubic of two spans ending at (2, 0, 0) heading in +x and a line
    // coming down the line x = 2.5: the continuation reaches it.
    Curve A(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
            {{0, 1, 0}, {0.5, 1, 0}, {1, 0.5, 0}, {1.5, 0, 0}, {2, 0, 0}});
    // Seen along z this line stays at x = 2.5 however far it is extended, which fixes the x of the
    // meeting point.
    Curve B = segment({2.5, 3, 0}, {2.5, 2, 0});
    Room o1, o2;
    bs_long rc = RC_OK;
    const double view[3] = {0, 0, 1};
    const bs_long ends[2] = {1, 1};
    BSplyx2cv3d(A.cv, B.cv, view, ends, o1.c.cv, o2.c.cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    const V3 m1 = o1.at(true), m2 = o2.at(true);
    // The two outputs must agree far more closely than the 1e-6 allowed for the position itself,
    // because they are meant to share one end point.
    EXPECT_LT(opgeo::norm(opgeo::sub(m1, m2)), 1e-12);
    // Only x is checked: the continued cubic bends, so its y at the meeting point is not a round
    // number.
    EXPECT_NEAR(m1[0], 2.5, 1e-6);
    // The first output still passes through the original curve's points.
    for (int i = 0; i <= 10; ++i) {
        // Both curves are evaluated at the same parameter, so the extended curve must keep the
        // original parameters on 0..1 and add its new part beyond 1.
        const V3 p = opgeo::eval(A.cv, i / 10.0), q = opgeo::eval(o1.c.cv, i / 10.0);
        EXPECT_LT(opgeo::norm(opgeo::sub(p, q)), 1e-9) << i;
    }
}

TEST(TwoCurveExtension, HighOrderStraightCurves) {
    // Order 26: the straight extension has 26 poles and 52 knots.
    const int k = 26;
    std::vector<V3> pa, pb;
    for (int i = 0; i < k; ++i) {
        // Evenly spaced poles keep the curve straight and evenly run at any order, so the expected
        // crossing is again (3, 0, 0).
        pa.push_back({double(i) / (k - 1), 0, 0});
        pb.push_back({3, -2 + double(i) / (k - 1), 0});
    }
    Curve A(k, opgeo::clamped(k, {}), pa), B(k, opgeo::clamped(k, {}), pb);
    bs_long rc = RC_OK;
    const double view[3] = {0, 0, 1};
    const bs_long ends[2] = {1, 1};
    // Outputs with room for order 26.
    Curve r1(k, std::vector<double>(200 + k, 0.0), std::vector<V3>(200, V3{0, 0, 0}));
    // Room is built for order 4, so these outputs are made directly, with 200 poles and 200 + k
    // knots each.
    Curve r2(k, std::vector<double>(200 + k, 0.0), std::vector<V3>(200, V3{0, 0, 0}));
    BSplyx2cv3d(A.cv, B.cv, view, ends, r1.cv, r2.cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    const V3 m = opgeo::eval(r1.cv, r1.cv->knots[r1.cv->num_poles]);
    EXPECT_LT(opgeo::norm(opgeo::sub(m, V3{3, 0, 0})), 1e-6);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(TwoCurveExtension, ParallelAndClosedCurvesFail) {
    // Seen along z these are the lines y = 0 and y = 1, which never cross however far they are
    // extended.
    Curve A = segment({0, 0, 0}, {1, 0, 0}), B = segment({0, 1, 0}, {1, 1, 0});
    // It goes out to (1, 0, 0) and back to its start, so it has no free end to extend. The flag
    // set next marks it as closed, and either argument being closed must be refused.
    Curve closed(2, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    closed.cv->phy_closed = 1;
    const double view[3] = {0, 0, 1};
    const bs_long ends[2] = {1, 1};
    struct Case {
        const bspline_curve *a, *b;
        bs_long code;
    } cases[] = {
        {A.cv, B.cv, RC_NO_SOLUTION}, {closed.cv, B.cv, RC_INVALID}, {A.cv, closed.cv, RC_INVALID}};
    for (const Case &c : cases) {
        Room o1, o2;
        bs_long rc = RC_OK;
        VStest_trace_clear();
        BSplyx2cv3d(c.a, c.b, view, ends, o1.c.cv, o2.c.cv, &rc);
        EXPECT_EQ(rc, c.code);
        // A failure leaves exactly one trace entry, under the name of the function called and not
        // of a helper; the count is asserted before that entry is read.
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSplyx2cv3d");
        EXPECT_EQ(VStest_live_scratch(), 0);
    }
}

} // namespace
