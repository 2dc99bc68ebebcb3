// Exact images of uv branches on patches linear in v, checked against the
// patch evaluated along the branch: X(u(t), v(t)) with u(t) affine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/implicit/image_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

using it::Vec;

const double kTs[] = {-1.0, -0.71, -0.2, 0.0, 0.33, 0.8, 1.0};

// Values of a Legendre series and of a power polynomial.
double legendre(int n, const double *c, double t) {
    double value = 0.0;
    BShornlgd(n, c, t, &value);
    return value;
}
double power(int n, const double *c, double x) {
    double value = 0.0;
    BShorncan(n, c, x, &value);
    return value;
}

// Rows of a patch linear in v (each A then B, du + 1 power coefficients).
struct Ruled {
    int du;
    int rows; // weight row last when 4
    Vec c;
    const double *A(int r) const { return c.data() + r * 2 * (du + 1); }
    const double *B(int r) const { return A(r) + du + 1; }
    // Homogeneous row r at (u, v).
    double row(int r, double u, double v) const {
        return power(du, A(r), u) + v * power(du, B(r), u);
    }
    void point(double u, double v, double *X) const {
        const double w = rows == 4 ? row(3, u, v) : 1.0;
        for (int r = 0; r < 3; ++r) X[r] = row(r, u, v) / w;
    }
};

Ruled wavy(int du, int rows, double b_scale) {
    Ruled p{du, rows, Vec(rows * 2 * (du + 1))};
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i <= du; ++i) {
            p.c[r * 2 * (du + 1) + i] = std::sin(1.3 * r + 0.7 * i + 0.2);
            p.c[r * 2 * (du + 1) + du + 1 + i] = b_scale * std::cos(0.9 * r - 0.4 * i);
        }
    if (rows == 4) { // a weight that stays near 2 on the square
        for (int i = 0; i <= 2 * du + 1; ++i) p.c[3 * 2 * (du + 1) + i] *= 0.1;
        p.c[3 * 2 * (du + 1)] = 2.0;
    }
    return p;
}

TEST(ExactImages, PolynomialBranchOnPatchLinearInV) {
    struct Case {
        const char *what;
        int du, rows, k;
        double b_scale;  // size of the B rows
        bool b_constant; // B rows constant in u
        int expected_degree;
    } cases[] = {
        {"general ruled patch", 3, 3, 2, 1.0, false, 5},
        {"rational ruled patch", 2, 4, 3, 1.0, false, 5},
        {"cylinder surface (B constant)", 3, 3, 2, 1.0, true, 3},
        {"cylinder, branch above du", 2, 3, 4, 1.0, true, 4},
        {"patch independent of v", 3, 3, 2, 1e-13, false, 3},
    };
    const double u_row[] = {0.15, 0.6, 0, 0, 0}, v_row[] = {0.1, -0.3, 0.25, 0.1, -0.05};
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.what);
        Ruled p = wavy(cs.du, cs.rows, cs.b_scale);
        if (cs.b_constant)
            for (int r = 0; r < cs.rows; ++r)
                for (int i = 1; i <= cs.du; ++i) p.c[r * 2 * (cs.du + 1) + cs.du + 1 + i] = 0.0;
        const Vec tols(cs.rows, 1e-10);
        bs_long degree = -1, rc = 7;
        double *poles = nullptr;
        BSresuvcylv(cs.du, cs.rows, p.c.data(), cs.k, v_row, u_row, tols.data(), &degree, &poles,
                    &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_NE(poles, nullptr);
        EXPECT_EQ(degree, cs.expected_degree);
        for (double t : kTs) {
            const double u = u_row[0] + u_row[1] * t, v = legendre(cs.k, v_row, t);
            double X[3], Y[3];
            p.point(u, v, X);
            it::bezier_segment(degree, 3, cs.rows == 4, poles, t, Y);
            EXPECT_LT(it::dist(X, Y), 1e-9) << "t = " << t;
        }
        BSdbgfree(poles);
    }
}

// A polynomial patch linear in v and a code-2 branch v = V / D: the image
// is the homogeneous composition with the weight D.
TEST(ExactImages, RationalBranchOnPolynomialPatch) {
    const Ruled p = wavy(2, 3, 1.0);
    const double block[] = {-0.2, 0.7, 0.0,  // u
                            0.3,  0.5, -0.2, // V
                            1.0,  0.2, 0.1}; // D > 0 on [-1, 1]
    const double tols[4] = {1e-10, 1e-10, 1e-10, 1e-10};
    Vec poles(4 * (2 + 2 + 1));
    bs_long degree = -1, rc = 7;
    BSresuvregv(2, 3, p.c.data(), 0, 2, 2, block, tols, &degree, poles.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 4);
    for (double t : kTs) {
        const double u = block[0] + block[1] * t;
        const double v = legendre(2, block + 3, t) / legendre(2, block + 6, t);
        double X[3], Y[3];
        p.point(u, v, X);
        it::bezier_segment(degree, 3, true, poles.data(), t, Y);
        EXPECT_LT(it::dist(X, Y), 1e-12) << "t = " << t;
    }
    // A code-1 branch has no exact image on a polynomial patch.
    BSresuvregv(2, 3, p.c.data(), 0, 2, 1, block, tols, &degree, poles.data(), &rc);
    EXPECT_EQ(rc, RC_UNSUPPORTED);
}

// Rational quarter circle (cos, sin) of u as power coefficients on [-1, 1]:
// Bezier weights 1, s, 1 with s = sqrt(2)/2 and poles (1, 0), (1, 1), (0, 1).
struct Circle {
    double w[3], x[3], y[3]; // power coefficients of w, w x, w y
    Circle() {
        const double s = std::sqrt(0.5);
        // Bernstein over [-1, 1]: (1 - u)^2 / 4, (1 - u^2) / 2, (1 + u)^2 / 4.
        auto power = [](double b0, double b1, double b2, double *c) {
            c[0] = b0 / 4 + b1 / 2 + b2 / 4;
            c[1] = -b0 / 2 + b2 / 2;
            c[2] = b0 / 4 - b1 / 2 + b2 / 4;
        };
        power(1, s, 1, w);
        power(1, s, 0, x);
        power(0, s, 1, y);
    }
};

// The patch X = kappa + (v - f) (cos, sin, 1)(u) (a cone with its apex
// kappa at v = f), or with cylinder = true X = (cos, sin, 0) + v (0, 0, 1).
Ruled circle_patch(bool cylinder, const double *kappa, double f, double weight_in_v) {
    const Circle c;
    Ruled p{2, 4, Vec(4 * 6, 0.0)};
    const double *rows[3] = {c.x, c.y, c.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (cylinder) {
                p.c[j * 6 + i] = j < 2 ? rows[j][i] : 0.0;
                p.c[j * 6 + 3 + i] = j == 2 ? c.w[i] : 0.0;
            } else {
                p.c[j * 6 + 3 + i] = rows[j][i];
                p.c[j * 6 + i] = kappa[j] * c.w[i] - f * rows[j][i];
            }
        }
    for (int i = 0; i < 3; ++i) {
        p.c[18 + i] = c.w[i];
        p.c[21 + i] = weight_in_v * c.w[i];
    }
    return p;
}

// Legendre coefficients of s * P(a + b t) for a power quadratic P.
void restricted_legendre(const double *P, double a, double b, double s, double *out) {
    const double q0 = P[0] + P[1] * a + P[2] * a * a, q1 = P[1] * b + 2 * P[2] * a * b,
                 q2 = P[2] * b * b;
    out[0] = s * (q0 + q2 / 3), out[1] = s * q1, out[2] = s * 2 * q2 / 3;
}

void check_image(const Ruled &p, const double *block, bs_long code, bs_long k, bs_long degree,
                 bool weighted, const double *poles, double tol) {
    for (double t : kTs) {
        double u = legendre(k, block, t), v = legendre(k, block + (k + 1), t);
        const double d = legendre(k, block + 2 * (k + 1), t);
        if (code == 1)
            u /= d;
        else
            v /= d;
        double X[3], Y[3];
        p.point(u, v, X);
        it::bezier_segment(degree, 3, weighted, poles, t, Y);
        EXPECT_LT(it::dist(X, Y), tol) << "t = " << t;
    }
}

TEST(ExactImages, GeneralisedCylinderAndCone) {
    const Circle c;
    const double kappa[3] = {0.2, -0.1, 0.3}, f = -1.0;
    const double tols[4] = {1e-11, 1e-11, 1e-11, 1e-11};
    const double ua = 0.1, ub = 0.8;
    Vec poles(4 * 8);
    bs_long degree = -1, rc = 7;

    // Cylinder: D a multiple of the weight along the branch, V any
    // quadratic: an image of the patch's degree 2 with weight A_w(u(t)).
    {
        SCOPED_TRACE("cylinder");
        const Ruled p = circle_patch(true, kappa, f, 0.0);
        double block[9] = {ua, ub, 0, 0.2, -0.4, 0.3};
        restricted_legendre(c.w, ua, ub, 0.7, block + 6);
        BSresuvregv(2, 3, p.c.data(), 1, 2, 2, block, tols, &degree, poles.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(degree, 2);
        check_image(p, block, 2, 2, degree, true, poles.data(), 1e-12);
    }
    // Cone, code 2: V - f D = lambda A_w(u(t)): degree 2 with weight D.
    {
        SCOPED_TRACE("cone, code 2");
        const Ruled p = circle_patch(false, kappa, f, 0.0);
        double block[9] = {ua, ub, 0, 0, 0, 0, 1.1, 0.3, -0.2};
        restricted_legendre(c.w, ua, ub, 0.6, block + 3);
        for (int i = 0; i < 3; ++i) block[3 + i] += f * block[6 + i];
        BSresuvregv(2, 3, p.c.data(), 1, 2, 2, block, tols, &degree, poles.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(degree, 2);
        check_image(p, block, 2, 2, degree, true, poles.data(), 1e-12);
        // The same cone with a branch of another degree than du.
        const double longer[12] = {ua, ub, 0, 0, 0.3, 0.1, 0.1, 0.05, 1, 0.1, 0, 0};
        BSresuvregv(2, 3, p.c.data(), 1, 3, 2, longer, tols, &degree, poles.data(), &rc);
        EXPECT_EQ(rc, RC_INVALID);
    }
    // Cone, code 1: u = U / D with U, D linear and v - f = lambda H_w(t),
    // H_w = D^2 A_w(U / D): a polynomial image of degree 2.
    {
        SCOPED_TRACE("cone, code 1");
        const Ruled p = circle_patch(false, kappa, f, 0.0);
        const double U0 = 0.2, U1 = 0.5, D0 = 1.0, D1 = 0.3, lambda = 0.4;
        const double H[3] = {c.w[0] * D0 * D0 + c.w[1] * U0 * D0 + c.w[2] * U0 * U0,
                             2 * c.w[0] * D0 * D1 + c.w[1] * (U0 * D1 + D0 * U1) +
                                 2 * c.w[2] * U0 * U1,
                             c.w[0] * D1 * D1 + c.w[1] * U1 * D1 + c.w[2] * U1 * U1};
        double block[9] = {
            U0, U1, 0, lambda * (H[0] + H[2] / 3) + f, lambda * H[1], lambda * 2 * H[2] / 3,
            D0, D1, 0};
        BSresuvregv(2, 3, p.c.data(), 1, 2, 1, block, tols, &degree, poles.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(degree, 2);
        check_image(p, block, 1, 2, degree, false, poles.data(), 1e-12);
        // v off the cone's exact branch: the divisions leave remainders.
        block[5] += 1e-3;
        BSresuvregv(2, 3, p.c.data(), 1, 2, 1, block, tols, &degree, poles.data(), &rc);
        EXPECT_EQ(rc, RC_IMPRECISE);
        // A rational patch that is neither cone nor cylinder: no code-1 image.
        Ruled q = wavy(2, 4, 1.0);
        for (int i = 0; i < 3; ++i) q.c[21 + i] = 0.0;
        block[5] -= 1e-3;
        BSresuvregv(2, 3, q.c.data(), 1, 2, 1, block, tols, &degree, poles.data(), &rc);
        EXPECT_EQ(rc, RC_UNSUPPORTED);
    }
}

// A weight that depends on v: the cone test still holds for the rows, but
// the image is the full rational composition (degree du + k), which the
// cone construction with the weight A_w alone would not give.
TEST(ExactImages, ConeRowsWithWeightDependingOnV) {
    const double kappa[3] = {0.2, -0.1, 0.3};
    const Ruled p = circle_patch(false, kappa, -1.0, 0.3);
    const double block[9] = {0.1, 0.8, 0, 0.2, 0.3, -0.1, 1.0, 0.2, 0.1};
    const double tols[4] = {1e-11, 1e-11, 1e-11, 1e-11};
    Vec poles(4 * 5);
    bs_long degree = -1, rc = 7;
    BSresuvregv(2, 3, p.c.data(), 1, 2, 2, block, tols, &degree, poles.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(degree, 4);
    check_image(p, block, 2, 2, degree, true, poles.data(), 1e-12);
}

TEST(ExactImages, BadArgumentsAndAllocationFailures) {
    const Ruled p = wavy(3, 3, 1.0);
    const double u_row[] = {0.1, 0.5, 0}, v_row[] = {0.2, 0.1, 0.3},
                 tols[4] = {1e-10, 1e-10, 1e-10, 1e-10};
    bs_long degree = 0, rc = 0;
    double *poles = nullptr;
    BSresuvcylv(3, 0, p.c.data(), 2, v_row, u_row, tols, &degree, &poles, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSresuvcylv(3, 3, nullptr, 2, v_row, u_row, tols, &degree, &poles, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    Vec out(4 * 8);
    const double block[9] = {0.1, 0.5, 0, 0.2, 0.1, 0.3, 1, 0.1, 0};
    BSresuvregv(2, 2, p.c.data(), 0, 2, 2, block, tols, &degree, out.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSresuvregv(2, 3, p.c.data(), 0, 2, 3, block, tols, &degree, out.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);

    const double kappa[3] = {0.2, -0.1, 0.3};
    const Ruled cone = circle_patch(false, kappa, -1.0, 0.0);
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    for (int n = 1; n < 40; ++n) {
        VStest_fail_nth_alloc(n);
        BSresuvcylv(3, 3, p.c.data(), 2, v_row, u_row, tols, &degree, &poles, &rc);
        VStest_fail_nth_alloc(0);
        if (rc == RC_OK)
            BSdbgfree(poles);
        else
            EXPECT_TRUE(rc == RC_NO_SCRATCH || rc == RC_NO_MEMORY) << rc;
        VStest_fail_nth_alloc(n);
        BSresuvregv(2, 3, cone.c.data(), 1, 2, 2, block, tols, &degree, out.data(), &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_UNSUPPORTED || rc == RC_NO_SCRATCH) << rc;
        EXPECT_EQ(VStest_live_owned(), owned);
        EXPECT_EQ(VStest_live_scratch(), scratch);
    }
}

} // namespace
