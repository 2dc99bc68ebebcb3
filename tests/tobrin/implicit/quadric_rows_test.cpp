// Intersection pieces of cones and cylinders with quadrics as homogeneous
// Legendre rows: in world coordinates (every known pair, by the implicit
// equations of both surfaces and the guide points at the ends), and the
// cylinder fit in its rotated frame (on the cylinder and the rotated
// quadric, and back on the sphere once the rotation is undone).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "tests/support/leak_check.hpp"
#include "tests/support/quadric_pairs.hpp"
#include "tobrin/implicit/quadric_frames.h"
#include "tobrin/implicit/quadric_intersections.h"

namespace {

class QuadricRows : public testsupport::LeakCheck {};

// Owned rows freed at scope exit.
struct Rows {
    double *r = nullptr;
    ~Rows() { BSdbgfree(r); }
};

// Point (X/W, Y/W, Z/W) of four Legendre rows of degree n at s.
void rows_point(bs_long n, const double *rows, double s, double *x) {
    double h[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        for (bs_long i = 0; i <= n; ++i)
            h[k] += rows[k * (n + 1) + i] * std::legendre((unsigned)i, s);
    for (int k = 0; k < 3; ++k) x[k] = h[k] / h[3];
}

// Matrix of the second surface of a pair.
void matrix_of(const qpairs::Surface &s, double *Q) {
    bs_long rc = RC_OK;
    switch (s.kind) {
    case qpairs::CONE: BSconproj(s.P, s.n, s.size, Q, &rc); break;
    case qpairs::CYLINDER: BScylproj(s.size, s.P, s.n, Q, &rc); break;
    case qpairs::SPHERE: BSsphproj(s.size, s.P, Q); break;
    default:
        for (int i = 0; i < 16; ++i) Q[i] = s.Q[i];
    }
    ASSERT_EQ(rc, RC_OK);
}

double dist3(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST_F(QuadricRows, WorldRowsLieOnBothSurfaces) {
    const double tol = 1e-7;
    int tried = 0;
    for (const qpairs::Case &c : qpairs::known_cases()) {
        ASSERT_TRUE(c.valid) << c.name;
        double Q[16];
        matrix_of(c.second, Q);
        Rows rows;
        bs_long n = -1, rc = 99;
        const qpairs::Surface &f = c.first;
        if (f.kind == qpairs::CONE)
            BSintconqul(f.P, f.n, f.size, Q, c.curve_case, c.start, c.mid, c.end, c.dbl, tol, &n,
                        &rows.r, &rc);
        else
            BSintcylqul(f.n, f.P, f.size, Q, c.curve_case, c.start, c.mid, c.end, c.dbl, tol, &n,
                        &rows.r, &rc);
        ASSERT_EQ(rc, RC_OK) << c.name;
        ASSERT_NE(rows.r, nullptr);
        ++tried;
        double x[3], worst1 = 0, worst2 = 0, near_mid = 1e300;
        for (int i = 0; i <= 400; ++i) {
            rows_point(n, rows.r, -1 + i / 200.0, x);
            worst1 = std::fmax(worst1, qpairs::distance(c.first, x));
            worst2 = std::fmax(worst2, qpairs::distance(c.second, x));
            near_mid = std::fmin(near_mid, dist3(x, c.mid));
        }
        EXPECT_LE(worst1, tol) << c.name;
        EXPECT_LE(worst2, tol) << c.name;
        rows_point(n, rows.r, -1, x);
        EXPECT_LE(dist3(x, c.start), tol) << c.name;
        rows_point(n, rows.r, 1, x);
        EXPECT_LE(dist3(x, c.end), tol) << c.name;
        EXPECT_LE(near_mid, 0.05) << c.name; // the piece passes the middle guide point
    }
    EXPECT_GT(tried, 10);
    // Two conics are the cylinder's only: the cone refuses them.
    const qpairs::Case c = qpairs::known_cases().front();
    double Q[16];
    matrix_of(c.second, Q);
    const double apex[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
    Rows rows;
    bs_long n, rc;
    BSintconqul(apex, axis, 0.5, Q, CURVE_TWO_CONICS, c.start, c.mid, c.end, c.dbl, tol, &n,
                &rows.r, &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
    EXPECT_EQ(rows.r, nullptr);
    BSintcylqul(c.first.n, c.first.P, c.first.size, Q, 7, c.start, c.mid, c.end, c.dbl, tol, &n,
                &rows.r, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

TEST_F(QuadricRows, CylinderFitInTheRotatedFrame) {
    // Unit cylinder about z and the sphere of radius 1.5 about (0.8, 0, 0);
    // guide points at the angles -1, 0, 1 on the upper sheet, circle
    // parameter t = tan(theta / 2), height z = sqrt(2.25 - (cos - 0.8)^2 -
    // sin^2).
    const double centre[3] = {0.8, 0, 0};
    double Q[16];
    BSsphproj(1.5, centre, Q);
    double t[3], z[3];
    const double angles[3] = {-1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const double c = std::cos(angles[i]), s = std::sin(angles[i]);
        t[i] = std::tan(angles[i] / 2);
        z[i] = std::sqrt(2.25 - (c - 0.8) * (c - 0.8) - s * s);
    }
    double A, B[3], C[5], D[5], M[4], Q2[16], s[4];
    bs_long rc = 99;
    BSintcyplyn(1.0, Q, &A, B, C, D);
    BSintcylrot(D, Q, CURVE_ONE_BRANCH, t[0], t[1], t[2], 0.0, M, Q2, &s[0], &s[1], &s[2], &s[3],
                &rc);
    ASSERT_EQ(rc, RC_OK);
    const double tol = 1e-8;
    Rows rows;
    bs_long n = -1;
    BSintcylqs1(1.0, Q2, s[0], z[0], s[1], z[1], s[2], z[2], tol, &n, &rows.r, &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_NE(rows.r, nullptr);
    qpairs::Surface rotated{};
    rotated.kind = qpairs::QUADRIC;
    for (int i = 0; i < 16; ++i) rotated.Q[i] = Q2[i];
    const qpairs::Surface sphere = qpairs::make(qpairs::SPHERE, centre, nullptr, 1.5);
    double worst_cyl = 0, worst_q = 0, worst_sphere = 0;
    for (int i = 0; i <= 200; ++i) {
        double x[3];
        rows_point(n, rows.r, -1 + i / 100.0, x);
        worst_cyl = std::fmax(worst_cyl, std::fabs(std::hypot(x[0], x[1]) - 1.0));
        worst_q = std::fmax(worst_q, qpairs::distance(rotated, x));
        // Frame (x, y) = M (x', y').
        const double w[3] = {M[0] * x[0] + M[1] * x[1], M[2] * x[0] + M[3] * x[1], x[2]};
        worst_sphere = std::fmax(worst_sphere, qpairs::distance(sphere, w));
    }
    EXPECT_LE(worst_cyl, tol);
    EXPECT_LE(worst_q, tol);
    EXPECT_LE(worst_sphere, tol);
    // The heights survive the rotation about the axis: the ends keep z0, z2.
    double x[3];
    rows_point(n, rows.r, -1, x);
    EXPECT_NEAR(x[2], z[0], tol);
    rows_point(n, rows.r, 1, x);
    EXPECT_NEAR(x[2], z[2], tol);

    Rows none;
    BSintcylqs1(1.0, nullptr, s[0], z[0], s[1], z[1], s[2], z[2], tol, &n, &none.r, &rc);
    EXPECT_NE(rc, RC_OK);
    EXPECT_EQ(none.r, nullptr);
}

} // namespace
