// Intersection polynomials against the quadric evaluated on generators of
// the cone and cylinder, and the parameter rotation against the same
// discriminant seen from the rotated frame.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

double form(const double *Q, const double *x) {
    const double X[4] = {x[0], x[1], x[2], 1.0};
    double s = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s += X[i] * Q[4 * i + j] * X[j];
    return s;
}

double poly(int n, const double *c, double t) {
    double s = 0;
    for (int i = n; i >= 0; --i) s = s * t + c[i];
    return s;
}

struct Second {
    double Q[16];
};

Second sphere(double r, double x, double y, double z) {
    Second s;
    const double c[3] = {x, y, z};
    BSsphproj(r, c, s.Q);
    return s;
}

Second cylinder(double r, double x, double y, double z, double ax, double ay, double az) {
    Second s;
    const double p[3] = {x, y, z}, a[3] = {ax, ay, az};
    bs_long rc = 0;
    BScylproj(r, p, a, s.Q, &rc);
    return s;
}

TEST(IntersectionPolynomials, QuadricOnConeAndCylinderGenerators) {
    const Second seconds[] = {sphere(1.5, 2, 0, 3), cylinder(0.7, 1, -0.5, 2, 0.3, 1, 0.2),
                              cylinder(2, 0, 0, 0, 1, 0, 0.1)};
    for (const Second &s : seconds)
        for (double T : {0.4, 1.3}) {
            double A[5], B[3], C, D[5];
            BSintcoplyn(T, s.Q, A, B, &C, D);
            for (double t : {-2.0, -0.3, 0.0, 0.8, 3.5})
                for (double lam : {-1.2, 0.5, 2.0}) {
                    const double X[3] = {lam * T * (1 - t * t), lam * 2 * T * t, lam * (1 + t * t)};
                    const double a = poly(4, A, t), b = poly(2, B, t);
                    EXPECT_NEAR(a * lam * lam + b * lam + C, form(s.Q, X),
                                1e-11 * (1 + std::fabs(form(s.Q, X))));
                    EXPECT_NEAR(poly(4, D, t), b * b - 4 * a * C, 1e-10 * (1 + b * b));
                }
            const double r = T;
            double Ac, Bc[3], Cc[5], Dc[5];
            BSintcyplyn(r, s.Q, &Ac, Bc, Cc, Dc);
            for (double t : {-2.0, -0.3, 0.0, 0.8, 3.5})
                for (double z : {-1.2, 0.5, 2.0}) {
                    const double h = 1 + t * t, zeta = z * h;
                    const double X[3] = {r * (1 - t * t) / h, 2 * r * t / h, z};
                    const double b = poly(2, Bc, t), c = poly(4, Cc, t);
                    EXPECT_NEAR(Ac * zeta * zeta + b * zeta + c, h * h * form(s.Q, X),
                                1e-11 * h * h * (1 + std::fabs(form(s.Q, X))));
                    EXPECT_NEAR(poly(4, Dc, t), b * b - 4 * Ac * c, 1e-10 * (1 + b * b));
                }
        }
}

TEST(ParameterRotation, InfinityMovesIntoTheArcWithoutCurve) {
    // A sphere beside the upper nappe of a cone and a cylinder crossing a
    // cylinder: D has real roots, and after the rotation D is negative at
    // t = infinity while its sign elsewhere follows the rotated angles.
    struct Case {
        Second s;
        bool cone;
    } cases[] = {{sphere(1.5, 2, 0, 3), true},
                 {sphere(0.8, -1.2, 1.0, 2), true},
                 {cylinder(0.6, 0.5, 0.3, 0, 1, 0, 0), false},
                 {sphere(1.2, 0.3, 1.1, 0), false}};
    const double T = std::tan(0.5);
    for (const Case &c : cases) {
        double A[5], B[3], C, D[5], Ac, Cc[5];
        if (c.cone)
            BSintcoplyn(T, c.s.Q, A, B, &C, D);
        else
            BSintcyplyn(1.0, c.s.Q, &Ac, B, Cc, D);
        double M[4], R[16], s0, s1, s2, s3 = -5;
        bs_long rc = 7;
        BSintcylrot(D, c.s.Q, CURVE_ONE_BRANCH, 0.1, 3.0, -0.4, 0.0, M, R, &s0, &s1, &s2, &s3, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(s3, -5.0);
        const double phi = std::atan2(M[1], M[0]);
        EXPECT_NEAR(s0, std::tan((2 * std::atan(0.1) + phi) / 2), 1e-14);
        EXPECT_NEAR(s1, std::tan((2 * std::atan(3.0) + phi) / 2), 1e-12 * (1 + std::fabs(s1)));
        double D2[5];
        if (c.cone)
            BSintcoplyn(T, R, A, B, &C, D2);
        else
            BSintcyplyn(1.0, R, &Ac, B, Cc, D2);
        EXPECT_LT(D2[4], 0.0);
        double scale = 0;
        for (double v : D) scale = std::fmax(scale, std::fabs(v));
        for (double t : {-3.0, -1.0, -0.2, 0.0, 0.5, 2.0}) {
            const double s = std::tan((2 * std::atan(t) + phi) / 2);
            EXPECT_NEAR(poly(4, D, t) / std::pow(1 + t * t, 2),
                        poly(4, D2, s) / std::pow(1 + s * s, 2), 1e-11 * scale);
        }
        // The rotated quadric is the same surface in the rotated frame.
        for (double a : {0.2, 1.9, -2.4}) {
            const double xp[3] = {std::cos(a), 2 * std::sin(a), 0.7};
            const double x[3] = {M[0] * xp[0] + M[1] * xp[1], M[2] * xp[0] + M[3] * xp[1], xp[2]};
            EXPECT_NEAR(form(R, xp), form(c.s.Q, x), 1e-12 * (1 + std::fabs(form(R, xp))));
        }
    }
}

TEST(ParameterRotation, TwoConicsUseTheQuotientAndRotateTheDoublePoint) {
    // Two cylinders of radius 1 with crossing axes meet in two ellipses
    // through double points; D / (t - t3)^2 is the quadratic of the conics.
    const Second s = cylinder(1.0, 0, 0, 0, 1, 0, 0.0);
    double A, B[3], C[5], D[5];
    BSintcyplyn(1.0, s.Q, &A, B, C, D);
    double M[4], R[16], s0, s1, s2, s3 = 0;
    bs_long rc = 7;
    BSintcylrot(D, s.Q, CURVE_TWO_CONICS, 0.5, 0.2, -0.5, 1.0, M, R, &s0, &s1, &s2, &s3, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double phi = std::atan2(M[1], M[0]);
    EXPECT_NEAR(s3, std::tan((2 * std::atan(1.0) + phi) / 2), 1e-12 * (1 + std::fabs(s3)));
    BSintcylrot(nullptr, s.Q, CURVE_ONE_BRANCH, 0, 0, 0, 0, M, R, &s0, &s1, &s2, &s3, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST(TwoConicPiece, NodalCurveOfCylinderAndSphereLiesOnBoth) {
    // Viviani's curve: the unit cylinder about z and the sphere of radius 2
    // about (-1, 0, 0) meet in a figure eight with its node at (1, 0, 0),
    // points (cos a, sin a, 2 sin(a / 2)).
    const Second s = sphere(2.0, -1, 0, 0);
    double A, B[3], C[5], D[5];
    BSintcyplyn(1.0, s.Q, &A, B, C, D);
    struct Arc {
        double a0, a1, a2;
    } arcs[] = {{0.5, 1.5, 2.5}, {-2.0, -1.0, 0.3}, {3.5, 4.5, 5.8}, {0.0, 1.0, 2.0}};
    for (const Arc &arc : arcs) {
        const double ang[3] = {arc.a0, arc.a1, arc.a2};
        double t[3], z[3], pts[3][3];
        for (int i = 0; i < 3; ++i) {
            pts[i][0] = std::cos(ang[i]), pts[i][1] = std::sin(ang[i]),
            pts[i][2] = 2 * std::sin(ang[i] / 2);
            bs_short inf = 0;
            BSinvcircle(1.0, pts[i][0], pts[i][1], &inf, &t[i]);
            if (inf) t[i] = DBL_MAX;
            z[i] = pts[i][2];
        }
        double M[4], R[16], s0, s1, s2, s3;
        bs_long rc = 7;
        BSintcylrot(D, s.Q, CURVE_TWO_CONICS, t[0], t[1], t[2], 0.0, M, R, &s0, &s1, &s2, &s3, &rc);
        ASSERT_EQ(rc, RC_OK);
        double rows[20];
        BSintcylqs0(1.0, R, s0, z[0], s1, z[1], s2, z[2], s3, rows, &rc);
        if (arc.a0 == 0.0) {
            // The start at the node is allowed.
            EXPECT_EQ(rc, RC_OK);
        }
        ASSERT_EQ(rc, RC_OK) << arc.a0;
        auto at = [&](double v, double *x) {
            double p[4];
            for (int k = 0; k < 4; ++k) p[k] = poly(4, rows + 5 * k, v);
            const double xp = p[0] / p[3], yp = p[1] / p[3];
            x[0] = M[0] * xp + M[1] * yp, x[1] = M[2] * xp + M[3] * yp, x[2] = p[2] / p[3];
        };
        for (int k = 0; k <= 20; ++k) {
            double x[3];
            at(-1 + k / 10.0, x);
            EXPECT_NEAR(x[0] * x[0] + x[1] * x[1], 1.0, 1e-12);
            EXPECT_NEAR(form(s.Q, x), 0.0, 1e-11) << arc.a0 << " " << k;
        }
        double x[3];
        at(-1.0, x);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], pts[0][c], 1e-11) << arc.a0;
        at(1.0, x);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], pts[2][c], 1e-11) << arc.a0;
        // The middle guide point is passed: the piece comes within sampling
        // distance of it.
        double best = 1e9;
        for (int k = 0; k <= 2000; ++k) {
            at(-1 + k / 1000.0, x);
            best =
                std::fmin(best, std::hypot(x[0] - pts[1][0], x[1] - pts[1][1], x[2] - pts[1][2]));
        }
        EXPECT_LT(best, 1e-2) << arc.a0;
    }
    // The middle point at the node is rejected.
    double rows[20];
    bs_long rc = 0;
    BSintcylqs0(1.0, s.Q, 0.5, 1.0, 0.0, 0.0, -0.5, 1.0, 0.0, rows, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
