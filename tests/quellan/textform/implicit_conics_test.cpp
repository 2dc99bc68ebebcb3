// Implicit conics: feet of points, line intersections and arcs, checked by
// putting every result point back into the equation.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

struct Conic {
    double A, B, C, D, E, F;
    double value(const double *p) const {
        const double x = p[0], y = p[1];
        return A * x * x + 2 * B * x * y + C * y * y + 2 * D * x + 2 * E * y + F;
    }
    // The same conic normalised by its gradient: a distance-like residual.
    double residual(const double *p) const {
        const double gx = 2 * (A * p[0] + B * p[1] + D), gy = 2 * (B * p[0] + C * p[1] + E);
        return value(p) / std::hypot(gx, gy);
    }
};

// Ellipse with semi-axes 3 and 2, axes turned by 0.5, centre (1, -2).
Conic rotated_ellipse() {
    const double a = 3, b = 2, t = 0.5, cx = 1, cy = -2, c = std::cos(t), s = std::sin(t);
    // ((c dx + s dy) / a)^2 + ((-s dx + c dy) / b)^2 = 1
    const double A = c * c / (a * a) + s * s / (b * b), C = s * s / (a * a) + c * c / (b * b);
    const double B = c * s / (a * a) - c * s / (b * b);
    const double D = -(A * cx + B * cy), E = -(B * cx + C * cy);
    const double F = A * cx * cx + 2 * B * cx * cy + C * cy * cy - 1;
    return {A, B, C, D, E, F};
}

struct Room {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    Room() { cv.poles = poles, cv.weights = weights, cv.knots = knots; }
    void point(double t, double *x) const {
        bs_long rc = RC_OK;
        BScveval(&cv, t, 0, x, &rc);
    }
};

TEST(ImplicitConics, FootIsOnTheConicAlongItsNormal) {
    const Conic circle{1, 0, 1, 0, 0, -1};
    const Conic cases[] = {circle,
                           rotated_ellipse(),
                           {0, 0, 1, -2, 0, 0} /* y^2 = 4x */,
                           {1, 0, -1, 0, 0, -1} /* x^2 - y^2 = 1 */};
    const double points[][3] = {{2, 0.5, 0}, {3, 1, 0}, {-0.5, -3, 0}, {0.2, 4, 0}};
    for (const Conic &k : cases)
        for (const auto &p : points) {
            double f[3];
            bs_long rc = RC_OK;
            BSpjptimcnc(k.A, k.B, k.C, k.D, k.E, k.F, p, f, &rc);
            if (rc != RC_OK) continue; // a point without a reachable foot
            EXPECT_NEAR(k.residual(f), 0, 1e-9);
            // P - X is parallel to the gradient at X.
            const double gx = k.A * f[0] + k.B * f[1] + k.D, gy = k.B * f[0] + k.C * f[1] + k.E;
            const double cr = (p[0] - f[0]) * gy - (p[1] - f[1]) * gx;
            EXPECT_NEAR(cr / std::hypot(gx, gy), 0, 1e-8);
            EXPECT_EQ(f[2], 0.0);
        }
    double f[3];
    bs_long rc = RC_OK;
    const double p[3] = {2, 0, 0}, on[3] = {0.6, 0.8, 0};
    BSpjptimcnc(1, 0, 1, 0, 0, -1, p, f, &rc);
    EXPECT_NEAR(f[0], 1, 1e-10);
    EXPECT_NEAR(f[1], 0, 1e-10);
    BSpjptimcnc(1, 0, 1, 0, 0, -1, on, f, &rc);
    EXPECT_EQ(f[0], 0.6);
    EXPECT_EQ(f[1], 0.8);
}

TEST(ImplicitConics, UnconvergedFootIsReportedAsFailure) {
    // x^2 + y^2 + 1 = 0 has no real point: the solver cannot converge, and
    // running out of iterations must not pass for success.
    const double p[3] = {1, 1, 0};
    double f[3];
    bs_long rc = RC_OK;
    VStest_trace_clear();
    BSpjptimcnc(1, 0, 1, 0, 0, 1, p, f, &rc);
    EXPECT_EQ(rc, RC_FAILED);
    ASSERT_GE(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(VStest_trace_count() - 1), "BSpjptimcnc");
}

TEST(ImplicitConics, LineIntersections) {
    struct Case {
        Conic k;
        double P[3], Q[3];
        bs_long count;
        bs_short tangency;
    } cases[] = {
        {{1, 0, 1, 0, 0, -1}, {-2, 0, 0}, {2, 0, 0}, 2, 0},
        {{1, 0, 1, 0, 0, -1}, {-2, 1, 0}, {2, 1, 0}, 1, 1},
        {{1, 0, 1, 0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, 2, 0},
        {{1, 0, 1, 0, 0, -1}, {-2, 3, 0}, {2, 3, 0}, 0, 0},
        {{0, 0, 1, 0, 0, 0}, {0, 0, 0}, {1, 0, 0}, -1, 0},
        {rotated_ellipse(), {-5, -1, 0}, {6, -3, 0}, 2, 0},
        {{1, 0, -1, 0, 0, -1}, {-3, 0.5, 0}, {3, 0.5, 0}, 2, 0},
    };
    for (const Case &c : cases) {
        bs_long rc = RC_OK, n = 7;
        bs_short tg = 7;
        double x1[3], x2[3];
        BSxcncln(c.k.A, c.k.B, c.k.C, c.k.D, c.k.E, c.k.F, c.P, c.Q, 1e-10, &n, &tg, x1, x2, &rc);
        EXPECT_EQ(rc, RC_OK);
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(tg, c.tangency);
        if (n >= 1) {
            EXPECT_NEAR(c.k.residual(x1), 0, 1e-8);
        }
        if (n == 2) {
            EXPECT_NEAR(c.k.residual(x2), 0, 1e-10);
        }
    }
    const double P[3] = {-2, 0, 0}, Q[3] = {2, 0, 0};
    bs_long rc = RC_OK, n;
    bs_short tg;
    double x1[3], x2[3];
    BSxcncln(1, 0, 1, 0, 0, -1, P, Q, 1e-10, &n, &tg, x1, x2, &rc);
    EXPECT_NEAR(std::fabs(x1[0]), 1, 1e-12);
    EXPECT_NEAR(x1[0] + x2[0], 0, 1e-12);
}

TEST(ImplicitConics, ArcsBetweenFeetLieOnTheConic) {
    struct Case {
        Conic k;
        double P1[3], P2[3];
    } cases[] = {
        {{1, 0, 1, 0, 0, -1}, {2, 0, 0}, {0, 2, 0}},
        {rotated_ellipse(), {5, 0, 0}, {1, 1, 0}},
        {{0, 0, 1, -2, 0, 0}, {1, 2.5, 0}, {4, -4.5, 0}},      // parabola y^2 = 4x
        {{1, 0, -1, 0, 0, -1}, {1.5, -1.2, 0}, {2.5, 2.0, 0}}, // hyperbola branch
        {{2, 0.5, 1, -1, 0.5, -3}, {2, 1, 0}, {-1, 2, 0}},     // oblique ellipse
    };
    for (const Case &c : cases) {
        Room r;
        bs_long rc = RC_OK, kind = 0;
        double d1 = -1, d2 = -1;
        BSimptprcnc(c.k.A, c.k.B, c.k.C, c.k.D, c.k.E, c.k.F, c.P1, c.P2, &r.cv, &kind, &d1, &d2,
                    &rc);
        ASSERT_EQ(rc, RC_OK) << c.P1[0];
        EXPECT_GE(kind, CONIC_PARABOLA);
        const double t0 = r.cv.knots[r.cv.order - 1], t1 = r.cv.knots[r.cv.num_poles];
        for (int i = 0; i <= 20; ++i) {
            double x[3];
            r.point(t0 + (t1 - t0) * i / 20.0, x);
            EXPECT_NEAR(c.k.residual(x), 0, 1e-10) << "case " << c.P1[0] << " sample " << i;
        }
        double f1[3], f2[3], x0[3], xe[3];
        BSpjptimcnc(c.k.A, c.k.B, c.k.C, c.k.D, c.k.E, c.k.F, c.P1, f1, &rc);
        BSpjptimcnc(c.k.A, c.k.B, c.k.C, c.k.D, c.k.E, c.k.F, c.P2, f2, &rc);
        r.point(t0, x0);
        r.point(t1, xe);
        EXPECT_NEAR(std::hypot(x0[0] - f1[0], x0[1] - f1[1]), 0, 1e-10);
        EXPECT_NEAR(std::hypot(xe[0] - f2[0], xe[1] - f2[1]), 0, 1e-10);
        EXPECT_NEAR(d1, std::hypot(c.P1[0] - f1[0], c.P1[1] - f1[1]), 1e-12);
        EXPECT_NEAR(d2, std::hypot(c.P2[0] - f2[0], c.P2[1] - f2[1]), 1e-12);
        if (kind == CONIC_PARABOLA) {
            EXPECT_EQ(r.cv.rational, 0);
        }
    }
}

TEST(ImplicitConics, QuarterOfTheUnitCircle) {
    Room r;
    const double P1[3] = {2, 0, 0}, P2[3] = {0, 2, 0};
    bs_long rc = RC_OK, kind = 0;
    double d1, d2;
    BSimptprcnc(1, 0, 1, 0, 0, -1, P1, P2, &r.cv, &kind, &d1, &d2, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_NEAR(d1, 1, 1e-10);
    EXPECT_NEAR(d2, 1, 1e-10);
    double m[3];
    r.point(0.5 * (r.cv.knots[r.cv.order - 1] + r.cv.knots[r.cv.num_poles]), m);
    EXPECT_NEAR(m[0], std::sqrt(0.5), 1e-10);
    EXPECT_NEAR(m[1], std::sqrt(0.5), 1e-10);
    EXPECT_DOUBLE_EQ(BSparameters[BSTOLPAR_base_tol], 1e-6); // restored
}

TEST(ImplicitConics, WholeEllipseOfARotatedOffCentreConic) {
    // The centre must be put back into XY coordinates: the points of the
    // whole ellipse satisfy the equation, and it starts at the foot of P1.
    const Conic k = rotated_ellipse();
    const double P[3] = {5, 1, 0};
    Room r;
    bs_long rc = RC_OK, kind = 0;
    double d1 = -1, d2 = -2;
    BSimptprcnc(k.A, k.B, k.C, k.D, k.E, k.F, P, P, &r.cv, &kind, &d1, &d2, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(kind, CONIC_ELLIPSE);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(r.cv.phy_closed, 1);
    const double t0 = r.cv.knots[r.cv.order - 1], t1 = r.cv.knots[r.cv.num_poles];
    for (int i = 0; i <= 30; ++i) {
        double x[3];
        r.point(t0 + (t1 - t0) * i / 30.0, x);
        EXPECT_NEAR(k.residual(x), 0, 1e-10) << i;
    }
    double f[3], x0[3];
    BSpjptimcnc(k.A, k.B, k.C, k.D, k.E, k.F, P, f, &rc);
    r.point(t0, x0);
    EXPECT_NEAR(std::hypot(x0[0] - f[0], x0[1] - f[1]), 0, 1e-10);
    // A hyperbola or parabola has no whole ellipse.
    const double Q[3] = {2, 0.3, 0};
    BSimptprcnc(1, 0, -1, 0, 0, -1, Q, Q, &r.cv, &kind, &d1, &d2, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSimptprcnc(0, 0, 1, -2, 0, 0, Q, Q, &r.cv, &kind, &d1, &d2, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(ImplicitConics, FlatConicBetweenTheFeetGivesALine) {
    // The degenerate conic y^2 = 0 is the x axis.
    Room r;
    const double P1[3] = {0, 1, 0}, P2[3] = {3, -1, 0};
    bs_long rc = RC_OK, kind = 0;
    double d1, d2;
    BSimptprcnc(0, 0, 1, 0, 0, 0, P1, P2, &r.cv, &kind, &d1, &d2, &rc);
    // The bisector meets the line y = 0 in the chord's midpoint: flat.
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(kind, CURVE_LINE);
    EXPECT_EQ(r.cv.order, 2);
    // The feet of a double line are found to the square root of the value
    // tolerance 1e-10 of y^2.
    EXPECT_NEAR(r.poles[1], 0, 2e-5);
    EXPECT_NEAR(r.poles[3], 3, 2e-5);
}

} // namespace
