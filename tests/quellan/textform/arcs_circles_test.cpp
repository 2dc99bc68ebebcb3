// Arcs and circles from points, radii and angles, checked against their
// geometry: every curve point at the radius from the centre, end points,
// the side of the chord and the turning sense.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

// Builds arcs and circles from simple data and measures the resulting curves instead of comparing
// poles. A constructor fills the curve record inside an Arc, whose arrays supply the storage.
// check_on_circle then walks the curve, tests the distance to the expected centre and adds up the
// turning angle, which tells a minor arc from a major one and a full circle from none. Degenerate
// input is expected to return FALSE with a specific status. The helper routines for angles, circle
// intersections, arc properties and tangents are compared with values worked out by hand.
constexpr double kPi = 3.141592653589793;

// Storage for 7 poles of three coordinates, 7 weights and 10 knots, which is what 7 poles of order
// 3 need (7 + 3).
struct Arc {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    // The curve points into this object's own arrays, so a copied Arc would still refer to the
    // storage of its source. Pass it by reference.
    Arc() { cv.poles = poles, cv.weights = weights, cv.knots = knots; }
    void point(double t, double *x) const {
        bs_long rc = RC_OK;
        BScveval(&cv, t, 0, x, &rc);
    }
    // The valid range runs from knots[order - 1] to knots[num_poles], for order 3 and 7 poles
    // knots[2] to knots[7]. The record starts zeroed, so t0 and t1 mean something only after a
    // constructor has filled it; before that t0 would index -1.
    double t0() const { return cv.knots[cv.order - 1]; }
    double t1() const { return cv.knots[cv.num_poles]; }
};

double dist(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Every sample of the arc at distance r from c; returns the signed swept
// angle about n (sum of the small turns between samples).
double check_on_circle(const Arc &a, const double *c, double r, const double *n) {
    double prev[3], x[3], swept = 0;
    a.point(a.t0(), prev);
    // Sixty steps keep the turn between samples small, about 6 degrees on a full circle. That
    // matters because atan2 can't report more than half a turn; summing small turns lets the total
    // reach 2 pi.
    for (int i = 1; i <= 60; ++i) {
        a.point(a.t0() + (a.t1() - a.t0()) * i / 60.0, x);
        EXPECT_NEAR(dist(x, c), r, 1e-10);
        const double u[3] = {prev[0] - c[0], prev[1] - c[1], prev[2] - c[2]};
        const double v[3] = {x[0] - c[0], x[1] - c[1], x[2] - c[2]};
        const double cr[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};
        // The sine part is the cross product projected on n and the cosine part is the dot
        // product, so n must have unit length. Turning clockwise about n gives a negative sum.
        swept += std::atan2(cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2],
                            u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
        for (int k = 0; k < 3; ++k) prev[k] = x[k];
    }
    return swept;
}

TEST(ArcsFromData, QuadrantAngles) {
    struct Case {
        // The negative x axis maps to -pi, where std::atan2(0, -1) would give +pi, so the tested
        // results lie in [-pi, pi).
        double x, y, angle;
    } cases[] = {{-1, 0, -kPi}, {0, -2, -kPi / 2}, {-1, 1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4},
                 {2, 0, 0},     {0, 3, kPi / 2},   {1, 1, kPi / 4}};
    for (const Case &c : cases) {
        // Starts at a value that is not a success code, to show that the call sets the status
        // itself.
        bs_long rc = 99;
        double a = 0;
        ASSERT_EQ(BS4_quad(&rc, &c.x, &c.y, &a), TRUE);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_NEAR(a, c.angle, 1e-15) << c.x << " " << c.y;
    }
    const double z = 0;
    double a = 7;
    bs_long rc = RC_OK;
    // Clearing the trace first makes the count below belong to this one failing call.
    VStest_trace_clear();
    EXPECT_EQ(BS4_quad(&rc, &z, &z, &a), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    // The origin has no direction; the call fails and leaves the caller's angle as it was.
    EXPECT_EQ(a, 7);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BS4_quad");
}

TEST(ArcsFromData, CircleIntersectionCases) {
    // The expected code follows from the centre distance d and the radii. For the last row d = 5
    // with radii 3 and 4, a right triangle, so the circles cross at (0.16, 4.88) and (4, 2). With
    // radii 1 and 2 and d = 1 = 2 - 1, the first circle touches the second from inside.
    struct Case {
        double c1[3], r1, c2[3], r2;
        bs_short code;
        int points;
    } cases[] = {
        {{1, 1, 0}, 2, {1, 1, 0}, 2, CIRCLES_SAME, 0},
        {{0, 0, 0}, 1, {0, 0, 0}, 2, CIRCLE1_INSIDE, 0},
        {{0, 0, 0}, 2, {0, 0, 0}, 1, CIRCLE2_INSIDE, 0},
        {{0, 0, 0}, 1, {5, 0, 0}, 1, CIRCLES_APART, 0},
        {{0, 0, 0}, 1, {2, 0, 0}, 1, CIRCLES_TOUCH_OUTSIDE, 1},
        {{0, 0, 0}, 1, {1, 0, 0}, 2, CIRCLE1_TOUCH_INSIDE, 1},
        {{0, 0, 0}, 3, {1, 0, 0}, 2, CIRCLE2_TOUCH_INSIDE, 1},
        {{0, 0, 0}, 1, {1, 0, 0}, 1, CIRCLES_CROSS, 2},
        {{1, 2, 0}, 3, {4, 6, 0}, 4, CIRCLES_CROSS, 2},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK;
        bs_short code = 0;
        // The nines mark the outputs as unwritten; the cases without a common point check that p1
        // still holds them.
        double p1[3] = {9, 9, 9}, p2[3] = {9, 9, 9};
        ASSERT_EQ(BScircle4(&rc, c.c1, &c.r1, c.c2, &c.r2, &code, p1, p2), TRUE);
        EXPECT_EQ(code, c.code);
        if (c.points >= 1) {
            EXPECT_NEAR(dist(p1, c.c1), c.r1, 1e-12);
            EXPECT_NEAR(dist(p1, c.c2), c.r2, 1e-12);
            EXPECT_EQ(p1[2], 0.0);
        } else {
            EXPECT_EQ(p1[0], 9.0);
        }
        if (c.points == 2) {
            EXPECT_NEAR(dist(p2, c.c1), c.r1, 1e-12);
            EXPECT_NEAR(dist(p2, c.c2), c.r2, 1e-12);
            // Point 1 lies to the left of the direction from centre 1 to 2.
            const double cr =
                (c.c2[0] - c.c1[0]) * (p1[1] - c.c1[1]) - (c.c2[1] - c.c1[1]) * (p1[0] - c.c1[0]);
            // The cross product is positive on the left side. In the 3-4-5 case it is 3 * 2.88 - 4
            // * (-0.84) = 12, which fixes the order of the two points.
            EXPECT_GT(cr, 0);
        }
    }
    // The centres lie at heights 1 and 0, so the circles share no XY plane and the call must
    // refuse them.
    const double up[3] = {0, 0, 1}, o[3] = {0, 0, 0}, r = 1;
    bs_long rc = RC_OK;
    bs_short code;
    double p1[3], p2[3];
    EXPECT_EQ(BScircle4(&rc, up, &r, o, &r, &code, p1, p2), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ArcsFromData, HalfCircleOnDiameterInThePlanePoint) {
    Arc a;
    const double s[3] = {0, 0, 1}, e[3] = {2, 0, 1}, p[3] = {1, 0, 5};
    bs_long rc = RC_OK;
    ASSERT_EQ(BSac2ptsdia(&rc, s, e, p, &a.cv), TRUE);
    const double c[3] = {1, 0, 1};
    const double n[3] = {0, 1, 0}; // unit((s - e) x (p - e)) = unit(0, 8, 0)
    const double swept = check_on_circle(a, c, 1, n);
    // A positive half turn about +y starts from (0, 0, 1) towards +z and passes (1, 0, 2), so the
    // arc bulges to the side of p.
    EXPECT_NEAR(swept, kPi, 1e-9);
    double x[3];
    a.point(a.t1(), x);
    EXPECT_NEAR(dist(x, e), 0, 1e-12);
    // Equal end points leave no diameter, and a third point on the line of the chord leaves no
    // plane; both are failures rather than invalid input.
    EXPECT_EQ(BSac2ptsdia(&rc, s, s, p, &a.cv), FALSE);
    EXPECT_EQ(rc, RC_FAILED);
    const double on_line[3] = {5, 0, 1};
    EXPECT_EQ(BSac2ptsdia(&rc, s, e, on_line, &a.cv), FALSE);
    EXPECT_EQ(rc, RC_FAILED);
}

TEST(ArcsFromData, ArcOfRadiusLiesAwayFromTheReference) {
    // Chord from (-3, 0) to (3, 0), radius 5: centres (0, +-4).  The
    // reference point below the chord picks the centre (0, -4) for the minor
    // arc and (0, 4) for the major one; both arcs bulge upward, away from it.
    const double s[3] = {-3, 0, 0}, e[3] = {3, 0, 0}, ref[3] = {0, -10, 0}, r = 5;
    struct Case {
        // Half the chord over the radius is 3/5, so the minor arc sweeps 2 asin(0.6), about 1.287,
        // and the major arc takes the rest of the circle.
        bs_short major;
        double centre_y, sweep;
    } cases[] = {{0, -4, 2 * std::asin(0.6)}, {1, 4, 2 * kPi - 2 * std::asin(0.6)}};
    for (const Case &c : cases) {
        Arc a;
        bs_long rc = RC_OK;
        ASSERT_EQ(BSac2ptsrd(&rc, s, e, &r, ref, &c.major, &a.cv), TRUE);
        const double centre[3] = {0, c.centre_y, 0};
        const double n[3] = {0, 0, 1};
        const double swept = check_on_circle(a, centre, 5, n);
        EXPECT_NEAR(std::fabs(swept), c.sweep, 1e-9);
        double mid[3];
        a.point(0.5 * (a.t0() + a.t1()), mid);
        // The middle of the arc is at y = -4 + 5 = 1 for the minor arc and 4 + 5 = 9 for the major
        // one.
        EXPECT_GT(mid[1], 0.0);
        double x[3];
        a.point(a.t1(), x);
        EXPECT_NEAR(dist(x, e), 0, 1e-10);
    }
    // Off the XY plane: the plane of the points and the reference holds.
    const double s3[3] = {0, 0, 7}, e3[3] = {0, 6, 7}, ref3[3] = {0, 3, 20};
    const bs_short minor = 0;
    Arc a;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSac2ptsrd(&rc, s3, e3, &r, ref3, &minor, &a.cv), TRUE);
    // The half chord is 3 and the radius 5, so the centre is 4 from the chord's middle (0, 3, 7),
    // on the side of the reference: z = 7 + 4 = 11.
    const double c3[3] = {0, 3, 11};
    const double n3[3] = {1, 0, 0};
    check_on_circle(a, c3, 5, n3);
}

TEST(ArcsFromData, ArcOfRadiusFailures) {
    const double s[3] = {0, 0, 0}, e[3] = {2, 0, 0}, ref[3] = {1, 1, 0};
    const bs_short minor = 0;
    struct Case {
        double r;
        bs_long rc;
    } cases[] = {{-1, RC_INVALID}, {0, RC_FAILED}, {0.9, RC_FAILED}};
    for (const Case &c : cases) {
        Arc a;
        bs_long rc = RC_OK;
        EXPECT_EQ(BSac2ptsrd(&rc, s, e, &c.r, ref, &minor, &a.cv), FALSE);
        EXPECT_EQ(rc, c.rc) << c.r;
    }
    // A chord longer than the diameter by less than the tolerance is the
    // half circle.
    const double r = 1.0 - 0.3 * BSparameters[BSTOLPAR_dist_tol];
    Arc a;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSac2ptsrd(&rc, s, e, &r, ref, &minor, &a.cv), TRUE);
    const double c[3] = {1, 0, 0}, n[3] = {0, 0, 1};
    double x[3];
    a.point(0.5 * (a.t0() + a.t1()), x);
    EXPECT_NEAR(dist(x, c), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(check_on_circle(a, c, 1, n)), kPi, 1e-9);
}

TEST(ArcsFromData, CircleThroughTwoPointsAtAnyHeight) {
    const double p0[3] = {0, 0, 4}, p1[3] = {6, 0, 4}, ref[3] = {3, 10, 4}, r = 5;
    Arc a;
    bs_long rc = RC_OK;
    ASSERT_EQ(BScir2ptsrd(&rc, p0, p1, ref, &r, &a.cv), TRUE);
    // The centre lies 4 from the chord's middle (3, 0, 4) towards the reference: sqrt(5 * 5 - 3 *
    // 3) = 4.
    const double c[3] = {3, 4, 4}, n[3] = {0, 0, 1};
    EXPECT_NEAR(std::fabs(check_on_circle(a, c, 5, n)), 2 * kPi, 1e-9);
    // This point is both farther away than the diameter of 10 and at another height than p0.
    const double far[3] = {100, 0, 0};
    EXPECT_EQ(BScir2ptsrd(&rc, p0, far, ref, &r, &a.cv), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ArcsFromData, ArcBetweenAnglesInDegrees) {
    const double c[3] = {1, 2, 3}, r = 2, n[3] = {0, 0, 1};
    // The arc runs counterclockwise from a0 to a1, with whole turns taken out: 90 to 0 sweeps 270
    // degrees, and -90 to 450 spans 540, which becomes 180. Exactly 360 stays a full circle,
    // whereas equal angles are rejected below.
    struct Case {
        double a0, a1, sweep;
    } cases[] = {{0, 90, kPi / 2},
                 {90, 0, 1.5 * kPi},
                 {-90, 450, kPi},
                 {30, 300, 1.5 * kPi},
                 {0, 360, 2 * kPi}};
    for (const Case &cs : cases) {
        Arc a;
        bs_long rc = RC_OK;
        ASSERT_EQ(BSaccrrdang(&rc, c, &cs.a0, &cs.a1, &r, &a.cv), TRUE) << cs.a0;
        EXPECT_NEAR(check_on_circle(a, c, r, n), cs.sweep, 1e-9) << cs.a0 << " " << cs.a1;
        double x[3];
        a.point(a.t0(), x);
        EXPECT_NEAR(x[0], c[0] + r * std::cos(cs.a0 * kPi / 180), 1e-12);
        EXPECT_NEAR(x[1], c[1] + r * std::sin(cs.a0 * kPi / 180), 1e-12);
    }
    const double ten = 10;
    Arc a;
    bs_long rc = RC_OK;
    EXPECT_EQ(BSaccrrdang(&rc, c, &ten, &ten, &r, &a.cv), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

// Round trip: an arc built from centre, radius and angles must give the same data back from its
// curve.
TEST(ArcsFromData, PropertiesOfAnArcCurve) {
    const double c[3] = {1, 1, 1}, r = 3, a0 = 20, a1 = 250;
    Arc a;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSaccrrdang(&rc, c, &a0, &a1, &r, &a.cv), TRUE);
    double cc[3], rr = 0, s[3], e[3];
    ASSERT_EQ(BSarcprop(&rc, &a.cv, cc, &rr, s, e), TRUE);
    EXPECT_NEAR(dist(cc, c), 0, 1e-12);
    EXPECT_NEAR(rr, 3, 1e-12);
    EXPECT_NEAR(e[0], 1 + 3 * std::cos(250 * kPi / 180), 1e-12);
    EXPECT_NEAR(s[1], 1 + 3 * std::sin(20 * kPi / 180), 1e-12);
    // The same poles without the rational flag no longer describe an arc, so the call has to
    // refuse the curve.
    a.cv.rational = 0;
    EXPECT_EQ(BSarcprop(&rc, &a.cv, cc, &rr, s, e), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ArcsFromData, TangentsOfTheArcThroughThreePoints) {
    // Unit circle, points at 0, 90 and 180 degrees: counterclockwise tangents.
    const double p0[3] = {1, 0, 0}, p1[3] = {0, 1, 0}, p2[3] = {-1, 0, 0};
    const double want[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    // The index picks the point at which the tangent is wanted; 0 to 2 are valid and 3 is rejected
    // at the end.
    for (bs_long i = 0; i < 3; ++i) {
        double t[3];
        bs_long rc = RC_OK;
        BStan3ptarc(p0, p1, p2, i, t, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(dist(t, want[i]), 0, 1e-12) << i;
    }
    // Points on one line have no circle through them, and the expected tangent is then the unit
    // direction of the line at all three.
    const double q0[3] = {0, 0, 0}, q1[3] = {2, 2, 0}, q2[3] = {5, 5, 0};
    const double chord[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    for (bs_long i = 0; i < 3; ++i) {
        double t[3];
        bs_long rc = RC_OK;
        BStan3ptarc(q0, q1, q2, i, t, &rc);
        EXPECT_NEAR(dist(t, chord), 0, 1e-12);
    }
    double t[3];
    bs_long rc = RC_OK;
    BStan3ptarc(p0, p1, p2, 3, t, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
