// Quadric matrices against points built on the surfaces, frame changes
// against the same points mapped by hand, circle parameters against
// tan(theta / 2).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_frames.h"
#include "outside/varsell/vs_testing.h"
#include "tobrin/tobrin.h"

namespace {

// Checks quadric matrices, frame rotation and circle parameters against geometry computed by hand
// in each test. The matrix tests build points on a cone, cylinder and sphere from an orthonormal
// triple and require the quadratic form to vanish there, then pin signs and exact entries so that
// a rescaled or negated matrix cannot pass. The frame test maps the same points by hand and
// compares both the points and the transformed matrix. Tests that count trace entries clear the
// trace first, since it is shared state that outlives a single call.
const double kPi = 3.14159265358979323846;

// Evaluates X^T Q X for X = (x, 1) with Q stored by rows. It is zero on the surface, and its sign
// tells the side: the sphere of radius 2 about the origin gives -4 at its centre.
double form(const double *Q, const double *x) {
    const double X[4] = {x[0], x[1], x[2], 1.0};
    double s = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s += X[i] * Q[4 * i + j] * X[j];
    return s;
}

// Unit vectors e1, e2 completing the unit n to an orthonormal triple.
void perp(const double *n, double *e1, double *e2) {
    // The seed is the x axis unless n leans towards it, otherwise the y axis. If |n[0]| is at
    // least 0.6, |n[1]| is at most 0.8, so the seed is never parallel to n and the length divided
    // by below stays at or above about 0.6.
    const double a[3] = {std::fabs(n[0]) < 0.6 ? 1.0 : 0.0, std::fabs(n[0]) < 0.6 ? 0.0 : 1.0, 0};
    double d = a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
    for (int i = 0; i < 3; ++i) e1[i] = a[i] - d * n[i];
    d = std::hypot(e1[0], e1[1], e1[2]);
    for (int i = 0; i < 3; ++i) e1[i] /= d;
    // e2 = n x e1 needs no normalising because n and e1 are perpendicular units; e1, e2, n is
    // right-handed.
    e2[0] = n[1] * e1[2] - n[2] * e1[1];
    e2[1] = n[2] * e1[0] - n[0] * e1[2];
    e2[2] = n[0] * e1[1] - n[1] * e1[0];
}

// One record feeds all three primitives: size is the cone's half angle in radians and also the
// radius of the cylinder and sphere. The axis need not be a unit vector.
struct Surf {
    double P[3], axis[3], size; // apex / point / centre, axis, angle or radius
};

TEST(QuadricMatrices, PointsOfEachPrimitiveSatisfyItsMatrix) {
    const Surf cases[] = {{{0, 0, 0}, {0, 0, 2}, kPi / 4},
                          {{1, -2, 3}, {1, 2, -0.5}, 0.3},
                          {{-4, 0.5, 2}, {0, -3, 1}, 1.2}};
    for (const Surf &c : cases) {
        const double l = std::hypot(c.axis[0], c.axis[1], c.axis[2]);
        const double n[3] = {c.axis[0] / l, c.axis[1] / l, c.axis[2] / l};
        double e1[3], e2[3];
        perp(n, e1, e2);
        double cone[16], cyl[16], sph[16];
        // Preset so that RC_OK afterwards shows the call stored it.
        bs_long rc = 99;
        BSconproj(c.P, c.axis, c.size, cone, &rc);
        ASSERT_EQ(rc, RC_OK);
        BScylproj(c.size, c.P, c.axis, cyl, &rc);
        ASSERT_EQ(rc, RC_OK);
        BSsphproj(c.size, c.P, sph);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // Symmetry is required exactly, without a tolerance.
                EXPECT_EQ(cone[4 * i + j], cone[4 * j + i]);
                EXPECT_EQ(cyl[4 * i + j], cyl[4 * j + i]);
            }
        for (double s : {-2.5, -0.7, 0.4, 3.0})
            for (double a : {0.0, 1.0, 2.5, 4.0}) {
                const double r = std::tan(c.size);
                double xc[3], xy[3], xs[3];
                for (int i = 0; i < 3; ++i) {
                    const double rad = std::cos(a) * e1[i] + std::sin(a) * e2[i];
                    // At axial distance s the cone's radius is |s| tan(size); negative s reaches
                    // the opposite nappe, so both halves are tested.
                    xc[i] = c.P[i] + s * (n[i] + r * rad);
                    xy[i] = c.P[i] + s * n[i] + c.size * rad;
                    // A latitude from -0.75 to 0.9, which keeps the sphere points between the
                    // poles.
                    const double ph = 0.3 * s;
                    xs[i] = c.P[i] + c.size * (std::cos(ph) * rad + std::sin(ph) * n[i]);
                }
                // The form is quadratic in the coordinates, so rounding error grows with squared
                // distance. Cone points lie s * sqrt(1 + r * r) from the apex, hence the extra
                // factor for them.
                const double scale = 1.0 + s * s + c.size * c.size;
                EXPECT_NEAR(form(cone, xc), 0.0, 1e-12 * scale * (1 + r * r));
                EXPECT_NEAR(form(cyl, xy), 0.0, 1e-12 * scale);
                EXPECT_NEAR(form(sph, xs), 0.0, 1e-12 * scale);
            }
        // Sign conventions: the cone is positive on its axis, the cylinder
        // and the sphere negative there.
        const double inside[3] = {c.P[0] + n[0], c.P[1] + n[1], c.P[2] + n[2]};
        EXPECT_GT(form(cone, inside), 0.0);
        EXPECT_LT(form(cyl, inside), 0.0);
    }
}

TEST(QuadricMatrices, KnownEntries) {
    const double O[3] = {0, 0, 0}, z2[3] = {0, 0, 2};
    double Q[16];
    bs_long rc = 1;
    BSconproj(O, z2, kPi / 4, Q, &rc);
    ASSERT_EQ(rc, RC_OK);
    // At 45 degrees the cone is x^2 + y^2 = z^2, here scaled by 0.5. The axis has length 2, so
    // these entries also show that its length drops out.
    const double cone[16] = {-0.5, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(Q[i], cone[i], 1e-15) << i;
    BScylproj(1.0, O, z2, Q, &rc);
    const double cyl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(Q[i], cyl[i], 1e-15) << i;
    BSsphproj(2.0, O, Q);
    const double sph[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -4};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Q[i], sph[i]) << i;
}

TEST(QuadricMatrices, ZeroAxisOrNullIsReportedAndTraced) {
    const double O[3] = {0, 0, 0}, zero[3] = {0, 0, 0}, nanv[3] = {NAN, 0, 1};
    // The 7 is a marker: a call that fails on the zero axis must leave the output alone.
    double Q[16] = {7};
    bs_long rc = 0;
    VStest_trace_clear();
    BSconproj(O, zero, 0.5, Q, &rc);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    EXPECT_EQ(Q[0], 7.0);
    BScylproj(1.0, O, zero, Q, &rc);
    EXPECT_EQ(rc, RC_ZERO_LENGTH);
    // A NaN component is reported as invalid input, distinct from a zero length.
    BScylproj(1.0, O, nanv, Q, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSconproj(nullptr, O, 0.5, Q, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // Each of the four failures adds one trace entry, in call order.
    ASSERT_EQ(VStest_trace_count(), 4);
    EXPECT_STREQ(VStest_trace_name(0), "BSconproj");
    EXPECT_STREQ(VStest_trace_name(1), "BScylproj");
}

TEST(FrameChange, QuadricAndPointsAgreeInTheFrame) {
    const double centre[3] = {1, 2, -1}, axis[3] = {1, -1, 2}, origin[3] = {0.5, -1, 3};
    double S[16];
    BSsphproj(1.5, centre, S);
    // Guide points on the sphere.
    double p[4][3];
    for (int k = 0; k < 4; ++k) {
        const double th = 0.7 * k + 0.2, ph = 0.4 * k - 0.5;
        p[k][0] = centre[0] + 1.5 * std::cos(ph) * std::cos(th);
        p[k][1] = centre[1] + 1.5 * std::cos(ph) * std::sin(th);
        p[k][2] = centre[2] + 1.5 * std::sin(ph);
    }
    double R[9], Q[16], out[12];
    for (bs_long three : {0, 1}) {
        // Marks every output slot, so that a fourth point left unwritten when three is set can be
        // recognised exactly.
        for (double &v : out) v = -123.0;
        bs_long rc = 5;
        BSrotmatoxz(axis, origin, S, three, p[0], p[1], p[2], p[3], R, Q, out, &rc);
        ASSERT_EQ(rc, RC_OK);
        // R is orthonormal, right-handed, its third column the unit axis.
        const double l = std::hypot(axis[0], axis[1], axis[2]);
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(R[3 * r + 2], axis[r] / l, 1e-15);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                double d = 0;
                // Dot product of columns a and b: the frame axes are the columns of R.
                for (int r = 0; r < 3; ++r) d += R[3 * r + a] * R[3 * r + b];
                EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-15);
            }
        // Orthonormal columns also allow a reflection with determinant -1; this excludes it.
        const double det = R[0] * (R[4] * R[8] - R[5] * R[7]) - R[1] * (R[3] * R[8] - R[5] * R[6]) +
                           R[2] * (R[3] * R[7] - R[4] * R[6]);
        EXPECT_NEAR(det, 1.0, 1e-14);
        const int count = three ? 3 : 4;
        for (int k = 0; k < count; ++k) {
            double y[3];
            for (int c = 0; c < 3; ++c) {
                y[c] = 0;
                // The mapping by hand, y = R^T (p - origin).
                for (int r = 0; r < 3; ++r) y[c] += R[3 * r + c] * (p[k][r] - origin[r]);
                EXPECT_NEAR(out[3 * k + c], y[c], 1e-14);
            }
            EXPECT_NEAR(form(Q, y), 0.0, 1e-13);
        }
        if (three) {
            for (int c = 0; c < 3; ++c) EXPECT_EQ(out[9 + c], -123.0);
        }
        // The frame image of the sphere is the sphere about R^T (centre - o).
        double cy[3];
        for (int c = 0; c < 3; ++c) {
            cy[c] = 0;
            for (int r = 0; r < 3; ++r) cy[c] += R[3 * r + c] * (centre[r] - origin[r]);
        }
        // At the centre the form equals -1.5^2 = -2.25. Vanishing at the guide points would not
        // notice a scaled matrix; this value does.
        EXPECT_NEAR(form(Q, cy), -2.25, 1e-13);
    }
    bs_long rc = 0;
    VStest_trace_clear();
    const double zero[3] = {0, 0, 0};
    // With three set the fourth point may be null, so the zero axis is what fails. The single
    // trace entry names the inner routine that detected it.
    BSrotmatoxz(zero, origin, S, 1, p[0], p[1], p[2], nullptr, R, Q, out, &rc);
    EXPECT_NE(rc, RC_OK);
    ASSERT_EQ(VStest_trace_count(), 1);
    EXPECT_STREQ(VStest_trace_name(0), "BSrotmatorg");
}

TEST(CircleParameter, TanOfHalfAngle) {
    const double s2 = std::sqrt(2.0);
    struct {
        double r, x, y, t;
        bs_short inf;
    } cases[] = {{2, 2, 0, 0, 0},
                 {2, 0, 2, 1, 0},
                 {2, -2, 0, 0, 1},
                 {2, -s2, s2, (2 + s2) / s2, 0},
                 {-1.5, -1.5 * std::cos(0.4), -1.5 * std::sin(0.4), std::tan(0.2), 0},
                 {1, std::cos(3.0), std::sin(3.0), std::tan(1.5), 0},
                 {1, std::cos(-2.9), std::sin(-2.9), std::tan(-1.45), 0}};
    for (const auto &c : cases) {
        bs_short inf = 9;
        double t = 99;
        BSinvcircle(c.r, c.x, c.y, &inf, &t);
        EXPECT_EQ(inf, c.inf) << c.x << " " << c.y;
        EXPECT_NEAR(t, c.t, 1e-14 * (1 + std::fabs(c.t))) << c.x << " " << c.y;
        // Substituting t back must return the point. With inf set this is skipped, as t = 0 would
        // give (r, 0).
        if (!inf) {
            EXPECT_NEAR(c.r * (1 - t * t) / (1 + t * t), c.x, 1e-14 * std::fabs(c.r));
            EXPECT_NEAR(c.r * 2 * t / (1 + t * t), c.y, 1e-14 * std::fabs(c.r));
        }
    }
}

TEST(CircleAngle, QuadrantsAndAxes) {
    // Differs from atan2 in two places: the origin gives -pi/2 instead of 0, and (-1, -0.0) gives
    // +pi instead of -pi.
    struct {
        double x, y, a;
    } cases[] = {{0, 0, -kPi / 2},     {0, 1, kPi / 2},        {0, -1, -kPi / 2},
                 {-1, 0, kPi},         {-1, -0.0, kPi},        {1, 1, kPi / 4},
                 {-1, 1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4}, {2, -1, std::atan(-0.5)}};
    for (const auto &c : cases) {
        double a = 0;
        BScircleang(c.x, c.y, &a);
        EXPECT_NEAR(a, c.a, 1e-15) << c.x << " " << c.y;
    }
}

TEST(FrameHelpers, PointMapsInvertAndOuterProduct) {
    const double axis[3] = {0.3, -2, 1}, o[3] = {1, 2, 3};
    double R[9];
    bs_long rc = RC_OK;
    BStrans2(axis, 1, R, &rc);
    ASSERT_EQ(rc, RC_OK);
    const double pts[6] = {1, 0, 0, -2, 5, 0.5}, w[2] = {2, 0.5};
    double y[6], back[6], wo[2] = {0, 0};
    BSptsoldtnw(o, R, 1.0, 2, w, pts, wo, y, &rc);
    // The way back must undo the way there; null is accepted for the weight output.
    BSptsnwtold(o, R, 1.0, 2, w, y, nullptr, back, &rc);
    ASSERT_EQ(rc, RC_OK);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], pts[i], 1e-14);
    EXPECT_EQ(wo[0], 2.0);
    const double a[6] = {1, 2, 3, 4, 5, 6};
    double N[9];
    bs_long size = 0;
    // With the flag at 1 the product is A^T A, 3 by 3: N[0] = 1 * 1 + 4 * 4 = 17.
    BSprdmat1(2, 3, a, 1, &size, N, &rc);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(N[0], 17.0);
    EXPECT_EQ(N[5], 2 * 3 + 5 * 6.0);
    // With the flag at 0 it is A A^T, 2 by 2, so N[1] is row one times row two, 32.
    BSprdmat1(2, 3, a, 0, &size, N, &rc);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(N[1], 4 + 10 + 18.0);
}

} // namespace
