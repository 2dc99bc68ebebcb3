// Biarcs and circles tangent to three curves, checked against tangency:
// each arc touches its end tangents, the two arcs of a biarc share the
// joint and its tangent, and a tangent circle meets each curve at one point
// where its radius is normal to the curve.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

double dist(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
double dot(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void sub(const double *a, const double *b, double *o) {
    for (int k = 0; k < 3; ++k) o[k] = a[k] - b[k];
}

struct Biarc {
    double C1[3], R1, M1[3], J[3], C2[3], R2, M2[3];
    bs_long rc = RC_OK;
};

Biarc biarc(const double *P0, const double *T0, const double *P1, const double *T1,
            const double *N) {
    Biarc b;
    BS2actn2pts(P0, T0, P1, T1, N, b.C1, &b.R1, b.M1, b.J, b.C2, &b.R2, b.M2, &b.rc);
    return b;
}

TEST(Biarcs, ArcsAreTangentAtTheEndsAndG1AtTheJoint) {
    const double N[3] = {0, 0, 1};
    struct Case {
        double P0[3], T0[3], P1[3], T1[3];
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {4, 1, 0}, {0, 1, 0}},
        {{0, 0, 0}, {2, -1, 0}, {5, 0, 0}, {1, 2, 0}},
        {{1, 1, 3}, {1, 1, 0}, {2, 4, 3}, {-1, 1, 0}},
    };
    for (const Case &c : cases) {
        const Biarc b = biarc(c.P0, c.T0, c.P1, c.T1, N);
        ASSERT_EQ(b.rc, RC_OK);
        // Both ends and the joint on their circles.
        EXPECT_NEAR(dist(c.P0, b.C1), b.R1, 1e-9);
        EXPECT_NEAR(dist(b.J, b.C1), b.R1, 1e-9);
        EXPECT_NEAR(dist(b.J, b.C2), b.R2, 1e-9);
        EXPECT_NEAR(dist(c.P1, b.C2), b.R2, 1e-9);
        EXPECT_NEAR(dist(b.M1, b.C1), b.R1, 1e-9);
        EXPECT_NEAR(dist(b.M2, b.C2), b.R2, 1e-9);
        // Tangency: the radius is normal to the end tangent.
        double r[3];
        sub(c.P0, b.C1, r);
        EXPECT_NEAR(dot(r, c.T0), 0, 1e-9);
        sub(c.P1, b.C2, r);
        EXPECT_NEAR(dot(r, c.T1), 0, 1e-9);
        // G1 at the joint: C1, J and C2 on one line.
        double a[3], d[3];
        sub(b.J, b.C1, a);
        sub(b.J, b.C2, d);
        const double cr[3] = {a[1] * d[2] - a[2] * d[1], a[2] * d[0] - a[0] * d[2],
                              a[0] * d[1] - a[1] * d[0]};
        EXPECT_NEAR(std::hypot(cr[0], cr[1], cr[2]) / (b.R1 * b.R2), 0, 1e-9);
        // Counterclockwise about N at the start: the centre lies to the left.
        const double left[3] = {-c.T0[1], c.T0[0], 0};
        sub(b.C1, c.P0, r);
        EXPECT_GT(dot(r, left), 0);
    }
    const double P0[3] = {0, 0, 0}, T0[3] = {1, 0, 0}, P1[3] = {4, 1, 0}, T1[3] = {0, 1, 0};
    const Biarc b = biarc(P0, T0, P1, T1, N);
    EXPECT_NEAR(b.J[0], 3.5616, 1e-4);
    EXPECT_NEAR(b.J[1], 0.4384, 1e-4);
    EXPECT_NEAR(b.C1[1], 14.6847, 1e-4);
    EXPECT_NEAR(b.C2[0], 3.4212, 1e-4);
    EXPECT_NEAR(b.R2, 0.5788, 1e-4);
}

TEST(Biarcs, RefusedAndDegenerateTangents) {
    const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    struct Case {
        double P0[3], T0[3], P1[3], T1[3];
        const double *N;
        bs_long rc;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, up, RC_CENTRES_COINCIDE},
        {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, down, RC_INVALID},
        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 0, 0}, up, RC_INVALID}, // S shape
        {{0, 0, 0}, {2, 1, 0}, {4, 2, 0}, {0, 1, 0}, up, RC_INVALID}, // along the chord
    };
    for (const Case &c : cases) {
        const Biarc b = biarc(c.P0, c.T0, c.P1, c.T1, c.N);
        EXPECT_EQ(b.rc, c.rc);
    }
    // The quarter circle: both arcs on the unit circle, outputs written.
    const double P0[3] = {1, 0, 0}, T0[3] = {0, 1, 0}, P1[3] = {0, 1, 0}, T1[3] = {-1, 0, 0};
    const Biarc b = biarc(P0, T0, P1, T1, up);
    EXPECT_NEAR(b.R1, 1, 1e-12);
    EXPECT_NEAR(b.R2, 1, 1e-12);
    EXPECT_NEAR(std::hypot(b.J[0], b.J[1]), 1, 1e-12);
}

struct Curve {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    Curve() { cv.poles = poles, cv.weights = weights, cv.knots = knots; }
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;
    // The line from (x0, y0, z) to (x1, y1, z).
    Curve(double x0, double y0, double x1, double y1, double z = 0) : Curve() {
        const double a[3] = {x0, y0, z}, b[3] = {x1, y1, z};
        bs_long rc = RC_OK, kind;
        BSlngen(&rc, a, b, &cv, &kind);
    }
    // The circle of radius r about (cx, cy, 0).
    Curve(double cx, double cy, double r) : Curve() {
        const double ctr[3] = {cx, cy, 0}, n[3] = {0, 0, 1};
        bs_long rc = RC_OK;
        BSprepcirc(&rc, ctr, &r, n, &cv, nullptr, nullptr);
    }
};

struct Result {
    Curve arc;
    double radius = -1, centre[3] = {0, 0, 0};
    bs_long rc = RC_OK;
};

TEST(TangentCircles, CircleTangentToThreeLines) {
    // x = 0, y = 0 and x = 4 touch the circle of radius 2 about (2, 2) at
    // parameter 0.7 of each line; the plane is z = 3.
    const Curve l1(0, -5, 0, 5, 3), l2(-5, 0, 5, 0, 3), l3(4, -5, 4, 5, 3);
    const double N[3] = {0, 0, 2};
    Result r;
    BSarctan3cv(&l1.cv, &l2.cv, &l3.cv, 0.6, 0.75, 0.65, 1e-9, 1e-8, 1e-7, N, &r.arc.cv, &r.radius,
                r.centre, &r.rc);
    ASSERT_EQ(r.rc, RC_OK);
    EXPECT_NEAR(r.radius, 2, 1e-7);
    EXPECT_NEAR(r.centre[0], 2, 1e-7);
    EXPECT_NEAR(r.centre[1], 2, 1e-7);
    EXPECT_NEAR(r.centre[2], 3, 1e-7);
    // The arc runs through the three points of tangency.
    double x[3];
    BScveval(&r.arc.cv, r.arc.cv.knots[2], 0, x, &r.rc);
    EXPECT_NEAR(x[0], 0, 1e-7);
    EXPECT_NEAR(x[1], 2, 1e-7);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(TangentCircles, ApolloniusCircleOfThreeCircles) {
    // Three unit circles about the corners of a triangle; from start
    // parameters on their inner sides the solution touches each of them.
    const double cs[3][2] = {{0, 0}, {6, 0}, {2, 5}};
    const Curve c1(0.0, 0.0, 1.0), c2(6.0, 0.0, 1.0), c3(2.0, 5.0, 1.0);
    // Start parameters: the points facing the triangle's centroid (8/3, 5/3).
    double t[3];
    const Curve *cv[3] = {&c1, &c2, &c3};
    for (int i = 0; i < 3; ++i) {
        double best = 1e9;
        for (int k = 0; k < 360; ++k) {
            double x[3];
            bs_long rc = RC_OK;
            BScveval(&cv[i]->cv, k / 360.0, 0, x, &rc);
            const double d = std::hypot(x[0] - 8.0 / 3, x[1] - 5.0 / 3);
            if (d < best) best = d, t[i] = k / 360.0;
        }
    }
    const double N[3] = {0, 0, 1};
    Result r;
    BSarctan3cv(&c1.cv, &c2.cv, &c3.cv, t[0], t[1], t[2], 1e-10, 1e-10, 1e-10, N, &r.arc.cv,
                &r.radius, r.centre, &r.rc);
    ASSERT_EQ(r.rc, RC_OK);
    for (const auto &c : cs) {
        const double d = std::hypot(r.centre[0] - c[0], r.centre[1] - c[1]);
        const bool external = std::fabs(d - (r.radius + 1)) < 1e-6;
        const bool internal = std::fabs(d - std::fabs(r.radius - 1)) < 1e-6;
        EXPECT_TRUE(external || internal) << d << " " << r.radius;
    }
}

TEST(TangentCircles, NoTangentCircleFailsAndLeavesTheOutputs) {
    // Three parallel lines have no circle tangent to all of them.
    const Curve l1(0, -5, 0, 5), l2(1, -5, 1, 5), l3(3, -5, 3, 5);
    const double N[3] = {0, 0, 1};
    Result r;
    r.arc.cv.num_poles = -4;
    BSarctan3cv(&l1.cv, &l2.cv, &l3.cv, 0.2, 0.5, 0.9, 1e-9, 1e-9, 1e-9, N, &r.arc.cv, &r.radius,
                r.centre, &r.rc);
    EXPECT_NE(r.rc, RC_OK);
    EXPECT_EQ(r.radius, -1);
    EXPECT_EQ(r.arc.cv.num_poles, -4);
    EXPECT_EQ(VStest_live_scratch(), 0);
}

TEST(TangentCircles, FailedScratchReleasesWhatWasTaken) {
    const Curve l1(0, -5, 0, 5), l2(-5, 0, 5, 0), l3(4, -5, 4, 5);
    const double N[3] = {0, 0, 1};
    for (bs_long n = 1; n <= 12; ++n) {
        Result r;
        VStest_fail_nth_alloc(n);
        BSarctan3cv(&l1.cv, &l2.cv, &l3.cv, 0.6, 0.75, 0.65, 1e-9, 1e-9, 1e-9, N, &r.arc.cv,
                    &r.radius, r.centre, &r.rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(r.rc == RC_OK || r.rc == RC_NO_SCRATCH) << n << " " << r.rc;
        EXPECT_EQ(VStest_live_scratch(), 0) << n;
    }
}

} // namespace
