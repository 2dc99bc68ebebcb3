// Tabulation of genus-1 curves y^2 = q(x): at every node the tabulated
// pair (x, w) lies on the curve (w^2 = q(x)) with the sign of y of the
// branch, and the nodes lie between the start and the end; the node
// functions of the normal forms against the Jacobi functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outside/varsell/vs_gauss.h"
#include "tests/tobrin/bases/elliptic_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

double qval(const double *q, double x) {
    return (((q[4] * x + q[3]) * x + q[2]) * x + q[1]) * x + q[0];
}

TEST(GenusOneTabulation, NodeFunctionsOfTheNormalForms) {
    const bs_long n = 20;
    const double *x = nullptr;
    bs_long rc = RC_OK;
    BSextrtlgd(n, &x, &rc);
    for (double m : {0.0, 0.3, 0.9, -0.5}) {
        std::vector<double> u(n), w(n);
        const double ta = 0.5, tb = 1.5; // wraps: 0.5 .. 1 and -1 .. -0.5
        BSukell24(ta, tb, m, n, u.data(), w.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        double P = 0;
        BSpi1km(1 - m, &P, &rc);
        for (bs_long i = 0; i < n; ++i) {
            double t = (tb - ta) / 2 * x[i] + (tb + ta) / 2;
            if (t > 1) t -= 2;
            double cn, sn, dn;
            BSjacobikm(1 - m, P * (std::fabs(t) - 0.5), &cn, &sn, &dn, &rc);
            EXPECT_NEAR(u[i], sn, 2e-15) << m << " " << t;
            EXPECT_NEAR(w[i], (t < 0 ? -1 : 1) * cn * dn, 2e-15) << m << " " << t;
            if (m == 0.0) {
                EXPECT_NEAR(u[i], std::sin(M_PI * (std::fabs(t) - 0.5)), 1e-15);
            }
        }
        if (m <= 0) {
            // K(1 - m) is infinite at m = 0; the sequence does not settle below.
            BSukell0(-0.4, 0.9, m, n, u.data(), w.data(), &rc);
            EXPECT_EQ(rc, RC_FAILED);
            rc = RC_OK;
            continue;
        }
        BSukell0(-0.4, 0.9, m, n, u.data(), w.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        double Kc = 0;
        BSpi1km(m, &Kc, &rc); // 2 K(1 - m)
        for (bs_long i = 0; i < n; ++i) {
            const double t = 0.65 * x[i] + 0.25;
            double cn, sn, dn;
            BSjacobikm(m, t * Kc / 2, &cn, &sn, &dn, &rc);
            EXPECT_NEAR(u[i], sn / cn, 1e-14 * (1 + std::fabs(u[i])));
            EXPECT_NEAR(w[i] * w[i], (1 + u[i] * u[i]) * (1 + m * u[i] * u[i]),
                        1e-13 * w[i] * w[i]);
        }
    }
}

TEST(GenusOneTabulation, TabulatedPointsLieOnTheCurve) {
    struct Case {
        const char *name;
        double q[5];
        double x0, x1, x2, y0, y1, y2;
        bs_long nreal;
    };
    // x = -0.8 .. 0.8 on the upper branch of y^2 = (1 - x^2)(4 - x^2); the
    // loop through a root: from y > 0 over the root x = 1 to y < 0; two
    // real roots; no real roots at all; a cubic (root at infinity).
    const std::vector<Case> cases = {
        {"four roots, one sign", {4, 0, -5, 0, 1}, -0.8, 0.1, 0.8, 1, 1, 1, 4},
        {"four roots, over a root", {4, 0, -5, 0, 1}, 0.5, 1.0, 0.5, 1, 0, -1, 4},
        {"two roots", {-1, 0, 0.5, 0, 0.5}, 1.2, 2.0, 3.0, 1, 1, 1, 2},
        {"no real roots", {4, 0, 5, 0, 1}, -1.0, 0.5, 2.0, 1, 1, 1, 0},
        {"cubic", {0, -1, 0, 1, 0}, 1.5, 2.5, 4.0, 1, 1, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bs_long n = 20;
        std::vector<double> u(n), w(n);
        double h[4], m, scale, ta, tb;
        bs_long nreal = -1, rc = RC_OK;
        BSukelltab(c.q, c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, n, h, &m, &scale, &nreal, &ta, &tb,
                   u.data(), w.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_EQ(nreal, c.nreal);
        const double lo = std::min({c.x0, c.x1, c.x2}), hi = std::max({c.x0, c.x1, c.x2});
        for (bs_long i = 0; i < n; ++i) {
            const double qx = qval(c.q, u[i]);
            EXPECT_NEAR(w[i] * w[i], qx, 1e-11 * (1 + std::fabs(qx))) << i << " x " << u[i];
            EXPECT_GE(u[i], lo - 1e-12) << i;
            EXPECT_LE(u[i], hi + 1e-12) << i;
        }
        // The branch starts on the side of y0 and ends on the side of y2.
        EXPECT_GT(w[0] * c.y0, 0.0);
        EXPECT_GT(w[n - 1] * c.y2, 0.0);
    }
}

TEST(GenusOneTabulation, PointsOffTheArcAreRejected) {
    const double q[5] = {4, 0, -5, 0, 1};
    const bs_long n = 10;
    std::vector<double> u(n), w(n);
    double h[4], m, scale, ta, tb;
    bs_long nreal = 0, rc = RC_OK;
    // The middle point lies on the other positivity arc (|x| > 2).
    BSukelltab(q, -0.5, 1, 3.0, 1, 0.5, 1, n, h, &m, &scale, &nreal, &ta, &tb, u.data(), w.data(),
               &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

} // namespace
