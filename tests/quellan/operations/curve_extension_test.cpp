// Curve extensions checked against the geometry of the target: the
// extended end lies on the plane or curve it was extended to, the original
// curve is kept, and arc extensions stay on the circle of curvature.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

using opgeo::Curve;
using opgeo::Surf;
using opgeo::V3;

// Output curve with ample room; the arrays are put back before release
// (a non-rational result clears the weight pointer).
struct Out {
    Curve c;
    double *poles, *knots, *weights;
    Out()
        : c(4, std::vector<double>(200 + 4, 0.0), std::vector<V3>(200, V3{0, 0, 0}),
            std::vector<double>(200, 1.0)) {
        poles = c.cv->poles, knots = c.cv->knots, weights = c.cv->weights;
    }
    ~Out() { c.cv->poles = poles, c.cv->knots = knots, c.cv->weights = weights; }
    bspline_curve *cv() { return c.cv; }
    V3 start() { return opgeo::eval(c.cv, c.cv->knots[c.cv->order - 1]); }
    V3 end() { return opgeo::eval(c.cv, c.cv->knots[c.cv->num_poles]); }
};

// The plane x = x0 as a surface over y, z in [-5, 5].
Surf plane_x(double x0) {
    return Surf(2, 2, opgeo::clamped(2, {}), opgeo::clamped(2, {}), [x0](int i, int j) {
        return V3{x0, i == 0 ? -5.0 : 5.0, j == 0 ? -5.0 : 5.0};
    });
}

Curve segment(V3 a, V3 b) { return Curve(2, {0, 0, 1, 1}, {a, b}); }

// A cubic along x from (0, 0, 0) to (3, 0, 0) bulging in y.
Curve cubic() {
    return Curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
}

// Every sample of the original curve lies on the output.
void expect_contains(const bspline_curve *orig, const bspline_curve *out) {
    for (int i = 0; i <= 20; ++i) {
        const double t = orig->knots[orig->order - 1] +
                         (orig->knots[orig->num_poles] - orig->knots[orig->order - 1]) * i / 20.0;
        const V3 p = opgeo::eval(orig, t);
        double best = 1e300;
        for (int j = 0; j <= 2000; ++j) {
            const double s = out->knots[out->order - 1] +
                             (out->knots[out->num_poles] - out->knots[out->order - 1]) * j / 2000.0;
            best = std::min(best, opgeo::norm(opgeo::sub(p, opgeo::eval(out, s))));
        }
        EXPECT_LT(best, 5e-3) << "original sample " << i;
    }
}

TEST(LineExtension, MeetsThePlaneAtTheExtendedLine) {
    Surf far_plane = plane_x(3.0), back_plane = plane_x(-2.0);
    Curve seg = segment({0, 0, 0}, {1, 0, 0});
    struct Case {
        const bspline_surface *target;
        V3 pick;
        V3 start, end;
    } cases[] = {
        {far_plane.sf, {0.9, 0.2, 0}, {0, 0, 0}, {3, 0, 0}},
        {back_plane.sf, {0.1, 0.3, 0}, {-2, 0, 0}, {1, 0, 0}},
        {far_plane.sf, {0.5, 0.1, 0}, {0, 0, 0}, {3, 0, 0}}, // the middle extends the end
    };
    for (const Case &c : cases) {
        Out out;
        bs_long rc = RC_OK;
        const double ref[3] = {0, 0, 0};
        BSlnxttsf(seg.cv, c.pick.data(), c.target, ref, out.cv(), &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_LT(opgeo::norm(opgeo::sub(out.start(), c.start)), 1e-9);
        EXPECT_LT(opgeo::norm(opgeo::sub(out.end(), c.end)), 1e-9);
        expect_contains(seg.cv, out.cv());
    }
    // A tilted cubic: the extended end lies on the plane and on the tangent line.
    Curve cv = cubic();
    Surf plane = plane_x(5.0);
    Out out;
    bs_long rc = RC_OK;
    const double pick[3] = {2.9, 0.1, 0}, ref[3] = {5, -2, 0};
    BSlnxttsf(cv.cv, pick, plane.sf, ref, out.cv(), &rc);
    ASSERT_EQ(rc, RC_OK);
    const V3 e = out.end();
    EXPECT_NEAR(e[0], 5.0, 1e-9);
    EXPECT_NEAR(e[1], -2.0, 1e-9); // tangent (1, -1, 0) at (3, 0, 0)
    expect_contains(cv.cv, out.cv());
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(LineExtension, FailuresAreReported) {
    Curve seg = segment({0, 0, 0}, {1, 0, 0});
    Surf behind = plane_x(0.5);
    // A plane parallel to the segment: the line never meets it.
    Surf parallel(2, 2, opgeo::clamped(2, {}), opgeo::clamped(2, {}), [](int i, int j) {
        return V3{i == 0 ? -5.0 : 5.0, 2.0, j == 0 ? -5.0 : 5.0};
    });
    Curve closed(2, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    closed.cv->phy_closed = 1;
    struct Case {
        const bspline_curve *curve;
        const bspline_surface *target;
        V3 pick;
        bs_long code;
    } cases[] = {
        {seg.cv, behind.sf, {0.9, 0, 0}, RC_BEHIND_END},
        {seg.cv, parallel.sf, {0.9, 0, 0}, RC_NO_HIT},
        {seg.cv, behind.sf, {2.0, 0, 0}, RC_NO_PERPENDICULAR},
        {closed.cv, behind.sf, {0.9, 0, 0}, RC_CURVE_CLOSED},
    };
    for (const Case &c : cases) {
        Out out;
        bs_long rc = RC_OK;
        const double ref[3] = {0, 0, 0};
        VStest_trace_clear();
        BSlnxttsf(c.curve, c.pick.data(), c.target, ref, out.cv(), &rc);
        EXPECT_EQ(rc, c.code);
        ASSERT_EQ(VStest_trace_count(), 1);
        EXPECT_STREQ(VStest_trace_name(0), "BSlnxttsf");
    }
    EXPECT_EQ(VStest_live_scratch(), 0);
}

// A quarter of the unit circle about the origin from (1, 0, 0) to (0, 1, 0).
Curve quarter() {
    const double s = std::sqrt(0.5);
    return Curve(3, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, s, 1});
}

void expect_on_unit_circle(const bspline_curve *c) {
    for (int i = 0; i <= 50; ++i) {
        const double t =
            c->knots[c->order - 1] + (c->knots[c->num_poles] - c->knots[c->order - 1]) * i / 50.0;
        const V3 p = opgeo::eval(c, t);
        EXPECT_NEAR(opgeo::norm(p), 1.0, 1e-9) << i;
        EXPECT_NEAR(p[2], 0.0, 1e-12);
    }
}

TEST(ArcExtension, ContinuesTheCircleToASurface) {
    Curve q = quarter();
    Surf wall = plane_x(-0.5);
    const bs_long owned0 = VStest_live_owned();
    struct Case {
        V3 pick;
        V3 end_point; // the extended end
        bool at_start;
    } cases[] = {
        {{0.1, 0.99, 0}, {-0.5, std::sqrt(0.75), 0}, false},
        {{0.99, 0.1, 0}, {-0.5, -std::sqrt(0.75), 0}, true},
    };
    for (const Case &c : cases) {
        Out out;
        bs_long rc = RC_OK;
        BScvxttsf(q.cv, c.pick.data(), wall.sf, c.end_point.data(), out.cv(), &rc);
        ASSERT_EQ(rc, RC_OK);
        expect_on_unit_circle(out.cv());
        const V3 e = c.at_start ? out.start() : out.end();
        EXPECT_LT(opgeo::norm(opgeo::sub(e, c.end_point)), 1e-7);
        // The extended end has weight 1, the other end keeps the curve.
        EXPECT_NEAR(out.cv()->weights[c.at_start ? 0 : out.cv()->num_poles - 1], 1.0, 1e-15);
        expect_contains(q.cv, out.cv());
    }
    EXPECT_EQ(VStest_live_owned(), owned0);
}

TEST(ArcExtension, ContinuesTheCircleToACurveSeenAlongTheView) {
    Curve q = quarter();
    // The target line lies at depth z = 3: seen along z it crosses the circle.
    Curve target = segment({-0.5, -2, 3}, {-0.5, 2, 3});
    const double view[3] = {0, 0, 1};
    Out out;
    const bs_long owned0 = VStest_live_owned();
    bs_long rc = RC_OK;
    const double pick[3] = {0.1, 0.99, 0}, pick2[3] = {-0.5, 0.9, 3};
    BScvxttcv(q.cv, pick, target.cv, pick2, view, out.cv(), &rc);
    ASSERT_EQ(rc, RC_OK);
    expect_on_unit_circle(out.cv());
    const V3 e = out.end();
    EXPECT_NEAR(e[0], -0.5, 1e-7);
    EXPECT_NEAR(e[1], std::sqrt(0.75), 1e-7);
    // The second pick near the lower crossing chooses it.
    const double pick2b[3] = {-0.5, -0.9, 3};
    BScvxttcv(q.cv, pick, target.cv, pick2b, view, out.cv(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(out.end()[1], -std::sqrt(0.75), 1e-7);
    EXPECT_EQ(VStest_live_owned(), owned0);
}

TEST(ArcExtension, OrderAndClosureChecks) {
    Curve seg = segment({0, 0, 0}, {1, 0, 0});
    Curve closed(3, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    closed.cv->phy_closed = 1;
    Curve closed2(2, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    closed2.cv->phy_closed = 1;
    Surf wall = plane_x(3.0);
    const double pick[3] = {0.9, 0, 0}, ref[3] = {0, 0, 0};
    const bs_long owned0 = VStest_live_owned();
    struct Case {
        const bspline_curve *curve;
        bs_long code;
    } cases[] = {{seg.cv, RC_BAD_ORDER}, {closed.cv, RC_CURVE_CLOSED}, {closed2.cv, RC_BAD_ORDER}};
    for (const Case &c : cases) {
        Out out;
        bs_long rc = RC_OK;
        BScvxttsf(c.curve, pick, wall.sf, ref, out.cv(), &rc);
        EXPECT_EQ(rc, c.code);
        BScvxttcv(c.curve, pick, seg.cv, pick, ref, out.cv(), &rc);
        EXPECT_EQ(rc, c.code);
    }
    EXPECT_EQ(VStest_live_owned(), owned0);
    // A straight end has no centre of curvature.
    Curve straight(3, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Out out;
    bs_long rc = RC_OK;
    BScvxttsf(straight.cv, pick, wall.sf, ref, out.cv(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(PolynomialExtension, ContinuesTowardTheAimUntilTheSurface) {
    Curve cv = cubic();
    struct Case {
        double plane_x;
        V3 pick, aim;
        bool at_start;
    } cases[] = {
        {4.0, {2.9, 0.1, 0}, {6, -1, 0}, false},
        {-1.0, {0.1, 0.1, 0}, {-3, -1, 0}, true},
    };
    for (const Case &c : cases) {
        Surf plane = plane_x(c.plane_x);
        Out out;
        bs_long rc = RC_OK;
        BSpolyxttsf(cv.cv, c.pick.data(), plane.sf, c.aim.data(), out.cv(), &rc);
        ASSERT_EQ(rc, RC_OK) << c.plane_x;
        const V3 e = c.at_start ? out.start() : out.end();
        EXPECT_NEAR(e[0], c.plane_x, 1e-7);
        const V3 other = c.at_start ? out.end() : out.start();
        EXPECT_LT(opgeo::norm(opgeo::sub(other, c.at_start ? V3{3, 0, 0} : V3{0, 0, 0})), 1e-9);
        expect_contains(cv.cv, out.cv());
    }
    // An aim point behind the end, and a surface not reached: the first
    // continuation overshoots the aim's foot, so the next trial finds the
    // aim behind the new end.
    Surf plane = plane_x(4.0);
    Out out;
    bs_long rc = RC_OK;
    const double pick[3] = {2.9, 0.1, 0}, behind[3] = {-5, 0, 0};
    BSpolyxttsf(cv.cv, pick, plane.sf, behind, out.cv(), &rc);
    EXPECT_EQ(rc, RC_BEHIND_END);
    Surf far_away(2, 2, opgeo::clamped(2, {}), opgeo::clamped(2, {}), [](int i, int j) {
        return V3{i == 0 ? -5.0 : 5.0, 50.0, j == 0 ? -5.0 : 5.0};
    });
    const double aim[3] = {6, -1, 0};
    BSpolyxttsf(cv.cv, pick, far_away.sf, aim, out.cv(), &rc);
    EXPECT_EQ(rc, RC_BEHIND_END);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

} // namespace
