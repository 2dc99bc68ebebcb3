// Conic arcs from tangents and a shape factor, circular arcs from control
// triangles, and the axes of conic arcs and of viewed ellipses.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Room {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    Room() { cv.poles = poles, cv.weights = weights, cv.knots = knots; }
    void point(double t, double *x) const {
        bs_long rc = RC_OK;
        BScveval(&cv, t, 0, x, &rc);
    }
    double t0() const { return cv.knots[cv.order - 1]; }
    double t1() const { return cv.knots[cv.num_poles]; }
};

struct Line {
    double poles[6], knots[4];
    bspline_curve cv{};
    Line() { cv.poles = poles, cv.knots = knots; }
};

double dist(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(ConicArcs, HalfShapeFactorIsAParabolaTangentAtItsEnds) {
    // From (0, 0) along +x to (4, 4) along +y: apex (4, 0).
    const double P0[3] = {0, 0, 0}, T0[3] = {2, 0, 0}, P2[3] = {4, 4, 0}, T2[3] = {0, 1, 0};
    Room r;
    double n[3];
    bs_long code = 0, rc = RC_OK;
    BSconicrho2(P0, T0, P2, T2, 0.5, &r.cv, n, &code, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(code, PTS_PLANAR);
    EXPECT_NEAR(std::fabs(n[2]), 1, 1e-15);
    // The parabola of this triangle is the quadratic Bezier curve
    // (8t - 4t^2, 4t^2): t = 1 - sqrt(1 - x/4) and y = 4 t^2 on it.
    for (int i = 0; i <= 10; ++i) {
        double x[3];
        r.point(r.t0() + (r.t1() - r.t0()) * i / 10.0, x);
        const double t = 1 - std::sqrt(1 - x[0] / 4);
        EXPECT_NEAR(x[1], 4 * t * t, 1e-12);
    }
    double d[6];
    BScveval(&r.cv, r.t0(), 1, d, &rc);
    EXPECT_NEAR(d[4], 0, 1e-12); // leaves along +x
    BScveval(&r.cv, r.t1(), 1, d, &rc);
    EXPECT_NEAR(d[3], 0, 1e-12); // arrives along +y
}

TEST(ConicArcs, RefusedTangentConfigurations) {
    const double P0[3] = {0, 0, 0}, P2[3] = {4, 0, 0};
    struct Case {
        double T0[3], T2[3];
        bs_long rc;
    } cases[] = {
        {{1, 0, 0}, {1, 0, 0}, RC_NO_PLANE},    // all on one line
        {{0, 1, 0}, {0, 0, 1}, RC_NO_PLANE},    // skew tangent lines
        {{0, 1, 0}, {0, -1, 0}, RC_NO_SOLUTION} // parallel: no apex
    };
    for (const Case &c : cases) {
        Room r;
        double n[3];
        bs_long code = 0, rc = RC_OK;
        BSconicrho2(P0, c.T0, P2, c.T2, 0.5, &r.cv, n, &code, &rc);
        EXPECT_EQ(rc, c.rc);
    }
}

TEST(ConicArcs, ControlTriangleGivesTheCircularArc) {
    struct Case {
        double P0[3], P1[3], P2[3], centre[3], r;
    } cases[] = {
        {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, 1},
        // 120 degrees of the circle of radius 2 about (1, 1, 1) in x = 1
        {{1, 3, 1}, {1, 3, 1 + 2 * std::sqrt(3.0)}, {1, 0, 1 + std::sqrt(3.0)}, {1, 1, 1}, 2},
    };
    for (const Case &c : cases) {
        Room r;
        bs_long rc = RC_OK;
        BSarcb3pols(c.P0, c.P1, c.P2, &r.cv, &rc);
        ASSERT_EQ(rc, RC_OK);
        for (int i = 0; i <= 10; ++i) {
            double x[3];
            r.point(r.t0() + (r.t1() - r.t0()) * i / 10.0, x);
            EXPECT_NEAR(dist(x, c.centre), c.r, 1e-12);
        }
    }
    // rho of the quarter circle: s / (1 + s), s = sqrt(0.5).
    Room r;
    bs_long rc = RC_OK;
    const double P0[3] = {1, 0, 0}, P1[3] = {1, 1, 0}, P2[3] = {0, 1, 0};
    BSarcb3pols(P0, P1, P2, &r.cv, &rc);
    const double s = std::sqrt(0.5), rho = s / (1 + s);
    EXPECT_NEAR(r.weights[1], rho / (1 - rho), 1e-12);
    BSarcb3pols(P0, P0, P2, &r.cv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ConicAxes, ExpectedKindIsCheckedFirst) {
    Room r;
    Line a, b;
    bs_long n = 9, rc = RC_OK;
    const bs_short bad = 5, circle = CONIC_CIRCLE;
    EXPECT_EQ(BSaxes(&rc, &bad, &r.cv, &a.cv, &b.cv, &n), FALSE);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(BSaxes(&rc, &circle, nullptr, &a.cv, &b.cv, &n), TRUE);
    EXPECT_EQ(rc, RC_INCOMPLETE);
    EXPECT_EQ(n, 0);
}

TEST(ConicAxes, EllipticArcsGiveTheAxesTheyHold) {
    // Ellipse semi-axes 3 (along x) and 2 about (1, 1, 0).
    const double c[3] = {1, 1, 0}, u[3] = {3, 0, 0}, v[3] = {0, 2, 0};
    struct Case {
        double start, sweep;
        bs_long lines;
        double len1, len2; // lengths of the lines written
    } cases[] = {
        {-0.2, kPi + 0.4, 2, 6, 4},     // holds V1, V3, V2: both full axes
        {0.3, 0.9, 0, 0, 0},            // no vertex inside
        {-0.3, kPi / 2 + 0.6, 2, 3, 2}, // holds (4, 1) and (1, 3): from the centre
    };
    for (const Case &cs : cases) {
        Room r;
        bs_long rc = RC_OK;
        ASSERT_EQ(VSellarc(&rc, c, u, v, cs.start, cs.sweep, &r.cv), TRUE);
        Line a, b;
        bs_long n = -7;
        const bs_short any = 0;
        const bs_short ok = BSaxes(&rc, &any, &r.cv, &a.cv, &b.cv, &n);
        EXPECT_EQ(ok, TRUE) << cs.start;
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(n, cs.lines);
        if (n == 2) {
            EXPECT_NEAR(dist(a.poles, a.poles + 3), cs.len1, 1e-9);
            EXPECT_NEAR(dist(b.poles, b.poles + 3), cs.len2, 1e-9);
        }
    }
}

TEST(ConicAxes, ParabolicArcWithAndWithoutItsVertex) {
    // y = x^2 / 4 from x = -2 to x = 4: B(t) with poles (-2, 1), (1, -2), (4, 4).
    Room r;
    const double P0[3] = {-2, 1, 0}, A[3] = {1, -2, 0}, P2[3] = {4, 4, 0}, rho = 0.5;
    double nrm[3];
    bs_long code, rc = RC_OK;
    ASSERT_EQ(BSconicrho(&rc, P0, A, P2, &rho, &r.cv, nrm, &code), TRUE);
    Line a, b;
    bs_long n = -1;
    const bs_short parabola = CONIC_PARABOLA;
    ASSERT_EQ(BSaxes(&rc, &parabola, &r.cv, &a.cv, &b.cv, &n), TRUE);
    EXPECT_EQ(n, 1);
    // From the vertex (0, 0) along the axis x = 0 to the foot of the farther
    // end (4, 4): (0, 4).
    EXPECT_NEAR(std::hypot(a.poles[0], a.poles[1]), 0, 1e-9);
    EXPECT_NEAR(a.poles[3], 0, 1e-9);
    EXPECT_NEAR(a.poles[4], 4, 1e-9);
    // From x = 1 to x = 4 (poles (1, 1/4), (2.5, 1), (4, 4)) the vertex is off.
    const double Q0[3] = {1, 0.25, 0}, QA[3] = {2.5, 1, 0}, Q2[3] = {4, 4, 0};
    ASSERT_EQ(BSconicrho(&rc, Q0, QA, Q2, &rho, &r.cv, nrm, &code), TRUE);
    n = -1;
    EXPECT_EQ(BSaxes(&rc, &parabola, &r.cv, &a.cv, &b.cv, &n), FALSE);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(n, 0);
    // A different kind expected: the lines stay, the status says so.
    const bs_short ellipse = CONIC_ELLIPSE;
    ASSERT_EQ(BSconicrho(&rc, P0, A, P2, &rho, &r.cv, nrm, &code), TRUE);
    EXPECT_EQ(BSaxes(&rc, &ellipse, &r.cv, &a.cv, &b.cv, &n), FALSE);
    EXPECT_EQ(rc, RC_TYPE_DIFFERS);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(ConicAxes, ViewedEllipseAxes) {
    const double c[3] = {1, 2, 0}, e1[3] = {4, 2, 0}, e2[3] = {1, 4, 0};
    double s1[3], t1[3], s2[3], t2[3], l1 = 0, l2 = 0;
    bs_long rc = RC_OK;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(BSxellaxs(&rc, c, e1, e2, identity, s1, t1, s2, t2, &l1, &l2), TRUE);
    EXPECT_NEAR(l1, 6, 1e-12);
    EXPECT_NEAR(l2, 4, 1e-12);
    EXPECT_NEAR(0.5 * (s1[0] + t1[0]), 1, 1e-12);
    EXPECT_NEAR(std::fabs(t1[0] - s1[0]), 6, 1e-12);
    // Seen along the x axis (view x = world y, view y = world z): a segment
    // of length 4 along view x at view height 0, centred at world y = 2.
    const double edge[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    ASSERT_EQ(BSxellaxs(&rc, c, e1, e2, edge, s1, t1, s2, t2, &l1, &l2), TRUE);
    EXPECT_NEAR(l1, 4, 1e-9);
    EXPECT_EQ(l2, 0.0);
    EXPECT_NEAR(0.5 * (s1[0] + t1[0]), 2, 1e-9);
    EXPECT_NEAR(s2[0], 2, 1e-9);
    EXPECT_NEAR(dist(s2, t2), 0, 0);
}

} // namespace
