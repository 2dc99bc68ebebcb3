// Lines at curve and surface points, Euler angles, matrix inverse and
// homogeneous frames, checked against their geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace {

constexpr double kPi = 3.141592653589793;

// cv points into this object's own arrays, which hold two poles and four knots. A copied Line
// would still point at the arrays of the original.
struct Line {
    double poles[6], knots[4];
    bspline_curve cv{};
    Line() { cv.poles = poles, cv.knots = knots; }
};

// Holds a full circle in its own arrays: 7 weighted poles and, at order 3, 7 + 3 = 10 knots.
struct Circle {
    double poles[21], weights[7], knots[10];
    bspline_curve cv{};
    // Radius 2 about the origin in z = 0, starting at (2, 0, 0).
    Circle() {
        cv.poles = poles, cv.weights = weights, cv.knots = knots;
        const double c[3] = {0, 0, 0}, s[3] = {2, 0, 0}, n[3] = {0, 0, 1};
        bs_long rc = RC_OK;
        BSprepcircp(&rc, c, s, n, &cv, nullptr, nullptr);
    }
};

void expect_line(const Line &l, const double *from, const double *to, double tol = 1e-12) {
    EXPECT_EQ(l.cv.order, 2);
    EXPECT_EQ(l.cv.num_poles, 2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(l.poles[k], from[k], tol) << "start " << k;
        EXPECT_NEAR(l.poles[3 + k], to[k], tol) << "end " << k;
    }
}

// The direction is cos(angle) * T + sin(angle) * W, with the angle in degrees, and the line ends
// at the foot of the given point. At 45 degrees the direction is (-1, 1, 0) / sqrt(2), so (2, 2,
// 0), which is 2 above the start, has its foot at (1, 1, 0). At 180 degrees the foot lies against
// the direction and is still reached.
TEST(LinesAtPoints, LineAtAnAngleToTheTangent) {
    Circle c;
    const double n[3] = {0, 0, 1}, s[3] = {2, 0, 0};
    // Tangent at the start is +y; W = N x T = -x, toward the centre.
    struct Case {
        double angle, point[3], foot[3];
    } cases[] = {
        {0, {2, 5, 0}, {2, 5, 0}},   {90, {0, 3, 0}, {0, 0, 0}},  {450, {0, 3, 0}, {0, 0, 0}},
        {-90, {7, 1, 0}, {7, 0, 0}}, {270, {7, 1, 0}, {7, 0, 0}}, {180, {2, 4, 1}, {2, 4, 0}},
        {45, {2, 2, 0}, {1, 1, 0}},
    };
    for (const Case &cs : cases) {
        Line l;
        bs_long rc = RC_OK;
        BSlnangcvpt(&c.cv, 0.0, cs.angle, cs.point, n, &l.cv, &rc);
        ASSERT_EQ(rc, RC_OK) << cs.angle;
        expect_line(l, s, cs.foot);
    }
    // A normal of length 3 gives the same line (W is made unit).
    const double n3[3] = {0, 0, 3};
    Line l;
    bs_long rc = RC_OK;
    const double p[3] = {0, 3, 0}, f[3] = {0, 0, 0};
    BSlnangcvpt(&c.cv, 0.0, 90, p, n3, &l.cv, &rc);
    ASSERT_EQ(rc, RC_OK);
    expect_line(l, s, f);
    // A normal parallel to the tangent makes N x T vanish, leaving no W to make unit.
    const double along[3] = {0, 1, 0};
    BSlnangcvpt(&c.cv, 0.0, 90, p, along, &l.cv, &rc);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
}

// The normal at (2, 0, 0) runs along -x, and the foot may lie beyond the centre. The call fails
// when the point is the curve point itself, which leaves no length, and when the curve is straight
// and has no principal normal.
TEST(LinesAtPoints, LineAlongThePrincipalNormal) {
    Circle c;
    const double t = 0, p[3] = {-5, 3, 0}, s[3] = {2, 0, 0}, f[3] = {-5, 0, 0};
    Line l;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSlnnorcvpt(&rc, &c.cv, &t, p, &l.cv), TRUE);
    expect_line(l, s, f);
    EXPECT_EQ(BSlnnorcvpt(&rc, &c.cv, &t, s, &l.cv), FALSE);
    EXPECT_EQ(rc, RC_FAILED);
    Line straight;
    const double a[3] = {0, 0, 0}, b[3] = {3, 1, 0};
    bs_long kind;
    BSlngen(&rc, a, b, &straight.cv, &kind);
    // Cleared so that the RC_FAILED expected below cannot be left over from the circle.
    rc = RC_OK;
    const double half = 0.5;
    EXPECT_EQ(BSlnnorcvpt(&rc, &straight.cv, &half, p, &l.cv), FALSE);
    EXPECT_EQ(rc, RC_FAILED);
}

// Bilinear surface with the given four corner poles (u fastest).
struct Patch {
    double poles[12], uk[4] = {0, 0, 1, 1}, vk[4] = {0, 0, 1, 1};
    bspline_surface sf{};
    explicit Patch(const double (&p)[12]) {
        for (int i = 0; i < 12; ++i) poles[i] = p[i];
        sf.u_order = sf.v_order = 2;
        sf.u_num_poles = sf.v_num_poles = 2;
        sf.poles = poles;
        sf.u_num_knots = sf.v_num_knots = 4;
        sf.u_knots = uk;
        sf.v_knots = vk;
    }
};

// The line joins the surface point to the foot of p in the tangent plane: (3, 3, 5) drops to (3,
// 3, 0). A point already in that plane is refused, and so is the surface point itself.
TEST(LinesAtPoints, LineInTheTangentPlane) {
    Patch plane({0, 0, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0});
    const double u = 0.5, v = 0.5, s[3] = {2, 2, 0};
    const double p[3] = {3, 3, 5}, f[3] = {3, 3, 0};
    Line l;
    bs_long rc = RC_OK;
    ASSERT_EQ(BSlntnsfpt(&rc, &plane.sf, &u, &v, p, &l.cv), TRUE);
    expect_line(l, s, f);
    EXPECT_EQ(VStest_live_scratch(), 0);
    const double in_plane[3] = {3, 3, 0};
    EXPECT_EQ(BSlntnsfpt(&rc, &plane.sf, &u, &v, in_plane, &l.cv), FALSE);
    EXPECT_EQ(rc, RC_FAILED);
    EXPECT_EQ(BSlntnsfpt(&rc, &plane.sf, &u, &v, s, &l.cv), FALSE);
    EXPECT_EQ(rc, RC_FAILED);
    // Fails the first to the fourth allocation in turn; each failure must be reported and leave no
    // scratch memory behind.
    for (bs_long n = 1; n <= 4; ++n) {
        VStest_fail_nth_alloc(n);
        EXPECT_EQ(BSlntnsfpt(&rc, &plane.sf, &u, &v, p, &l.cv), FALSE);
        EXPECT_EQ(rc, RC_NO_SCRATCH);
        EXPECT_EQ(VStest_live_scratch(), 0);
    }
    VStest_fail_nth_alloc(0);
    // A triangle whose edge v = 0 collapses into the apex (0, 0, 1): the
    // normal there comes from the derivative just inside.
    Patch tri({0, 0, 1, 0, 0, 1, -1, 0, 0, 1, 0, 0});
    const double v0 = 0, apex[3] = {0, 0, 1}, q[3] = {0.5, 3, 1}, g[3] = {0.5, 0, 1};
    // Along v = 0 the u derivative is zero, so the cross product at the apex itself gives no
    // normal. The patch lies in the plane y = 0, so the foot of q just loses its y.
    ASSERT_EQ(BSlntnsfpt(&rc, &tri.sf, &u, &v0, q, &l.cv), TRUE);
    expect_line(l, apex, g, 1e-9);
}

// The foot of p becomes the new end. Extending to x = 12 keeps A, and to x = -2 keeps E. Trimming
// keeps the end farther from the foot: E for x = 3, A for x = 8. Extending to a foot inside the
// segment fails.
TEST(LinesAtPoints, ExtendOrTrimASegment) {
    Line in;
    const double A[3] = {0, 0, 0}, E[3] = {10, 0, 0};
    bs_long rc = RC_OK, kind;
    BSlngen(&rc, A, E, &in.cv, &kind);
    struct Case {
        double p[3];
        bs_short trim;
        bool ok;
        double from[3], to[3];
    } cases[] = {
        {{12, 3, 0}, 0, true, {0, 0, 0}, {12, 0, 0}}, {{-2, 1, 0}, 0, true, {10, 0, 0}, {-2, 0, 0}},
        {{3, 1, 0}, 1, true, {10, 0, 0}, {3, 0, 0}},  {{8, 1, 0}, 1, true, {0, 0, 0}, {8, 0, 0}},
        {{3, 1, 0}, 0, false, {}, {3, 0, 0}},
    };
    for (const Case &c : cases) {
        Line out;
        rc = RC_OK;
        const bs_short ok = BSlnxt(&rc, &in.cv, c.p, &out.cv, &c.trim);
        EXPECT_EQ(ok == TRUE, c.ok);
        if (c.ok) {
            expect_line(out, c.from, c.to);
        } else {
            EXPECT_EQ(rc, RC_INVALID);
            EXPECT_NEAR(out.poles[3], 3.0, 1e-15); // the foot is written first
        }
    }
}

void rz(double a, double *m) {
    const double v[9] = {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) m[i] = v[i];
}
void ry(double a, double *m) {
    const double v[9] = {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)};
    for (int i = 0; i < 9; ++i) m[i] = v[i];
}
// c must not share storage with a or b, as its entries are written while both are still being
// read.
void mul(const double *a, const double *b, double *c) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            c[3 * i + j] = 0;
            for (int k = 0; k < 3; ++k) c[3 * i + j] += a[3 * i + k] * b[3 * k + j];
        }
}

// The angles are not unique: (a1 + pi, -a2, a3 + pi) gives the same M, so one row checks the
// product alone. With a2 = 0 only a1 + a3 counts, and the row (0, 0, 1.0) expects all of it in a3.
TEST(Rotations, EulerAnglesRoundTrip) {
    struct Case {
        double a1, a2, a3;
        bool exact; // the angles themselves come back
    } cases[] = {{0.3, 0.5, 0.7, true},  {0, 2.5, 0, true},      {0, 0, 1.0, true},
                 {1.2, 2.0, -2.5, true}, {-1.0, 0.4, 3.0, true}, {2.5, 1.0, 0.2, false},
                 {0, 0, 0, true}};
    // R1 is an arbitrary orientation; R2 = R1 M.
    double R1[9], t1[9], t2[9];
    rz(0.4, t1);
    ry(-0.9, t2);
    mul(t1, t2, R1);
    for (const Case &c : cases) {
        double M[9], A[9], B[9], C[9], R2[9];
        rz(c.a1, A);
        ry(c.a2, B);
        rz(c.a3, C);
        mul(A, B, t1);
        mul(t1, C, M);
        mul(R1, M, R2);
        double a1, a2, a3, Z1[9], Y2[9], Z3[9];
        bs_long rc = RC_OK;
        BSeulerang(R1, R2, &a1, &a2, &a3, Z1, Y2, Z3, &rc);
        ASSERT_EQ(rc, RC_OK);
        if (c.exact) {
            // remainder brings the difference into -pi to pi, so angles a whole turn apart count
            // as equal.
            EXPECT_NEAR(std::remainder(a1 - c.a1, 2 * kPi), 0, 1e-9) << c.a1;
            EXPECT_NEAR(std::remainder(a2 - c.a2, 2 * kPi), 0, 1e-9) << c.a2;
            EXPECT_NEAR(std::remainder(a3 - c.a3, 2 * kPi), 0, 1e-9) << c.a3;
        }
        // The three rotations multiply back to R1^T R2 in every case.
        mul(Z1, Y2, t1);
        mul(t1, Z3, t2);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(t2[i], M[i], 1e-9) << c.a1 << " entry " << i;
    }
}

TEST(Rotations, InverseTimesMatrixIsIdentity) {
    const double A[9] = {4, -2, 1, 3, 6, -4, 2, 1, 8};
    double inv[9], P[9];
    bs_long rc = RC_OK;
    BSinv_mat(3, A, inv, &rc);
    ASSERT_EQ(rc, RC_OK);
    mul(inv, A, P);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(P[i], i % 4 == 0 ? 1.0 : 0.0, 1e-14);
    const double four = 4;
    double q = 0;
    BSinv_mat(1, &four, &q, &rc);
    EXPECT_EQ(q, 0.25);
    const double S[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    // Cleared first so that the one trace entry below belongs to S, whose second row is twice its
    // first.
    VStest_trace_clear();
    BSinv_mat(3, S, inv, &rc);
    EXPECT_EQ(rc, RC_SINGULAR);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSinv_mat");
    BSinv_mat(0, S, inv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// The last column is divided by the corner entry, so the translation is 2 / 2 = 1, and the scale
// is the corner's reciprocal, 1 / 2.
TEST(Rotations, HomogeneousMatrixSplit) {
    double H[16] = {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    double R[9], t[3], s = 0;
    bs_long rc = RC_OK;
    BStrfrhommx(H, R, t, &s, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(R[i], i % 4 == 0 ? 1.0 : 0.0);
    EXPECT_EQ(t[0], 1.0);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_EQ(s, 0.5);
    // The rotation is the transpose of the block.
    const double c = std::cos(0.3), sn = std::sin(0.3);
    double G[16] = {c, -sn, 0, 0, sn, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    BStrfrhommx(G, R, t, &s, &rc);
    EXPECT_NEAR(R[1], sn, 1e-15);
    H[0] = 2;
    BStrfrhommx(H, R, t, &s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // H[0] is put back so that the zero corner, which has no reciprocal, is the sole cause of the
    // failure.
    H[0] = 1, H[15] = 0;
    BStrfrhommx(H, R, t, &s, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(s, 0.0);
}

} // namespace
