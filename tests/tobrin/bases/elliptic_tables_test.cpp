// Node tables of elliptic parametrisations: each value sin phi_i satisfies
// the defining integral equation (integral of 1/sqrt(P(sin)) from -pi/2 to
// phi_i = x_i times the period), checked by adaptive quadrature in the
// test; Bernstein-ellipse parameters against |z + sqrt(z^2 - 1)|; the
// weighted loop fits against their node values.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "outside/varsell/vs_testing.h"
#include "tests/tobrin/bases/elliptic_testing.hpp"
#include "tobrin/tobrin.h"

namespace {

long double horner(const std::vector<double> &p, long double x) {
    long double v = 0;
    for (size_t i = p.size(); i-- > 0;) v = v * x + p[i];
    return v;
}

double ref_integral(const std::vector<double> &P, long double a, long double b) {
    return elltest::integrate(
        [&](long double t) { return 1.0L / std::sqrt(horner(P, std::sin(t))); }, a, b);
}

// Largest deviation of the node equation over the positive nodes, and the
// symmetry of the table.
double node_equation_error(const std::vector<double> &P, bs_long n, const double *out) {
    const double period = ref_integral(P, -elltest::kHalfPiL, elltest::kHalfPiL);
    const double *x = nullptr;
    bs_long rc = RC_OK;
    BSextrtlgd(n, &x, &rc);
    double worst = 0;
    for (bs_long i = n / 2; i < n; ++i) {
        EXPECT_EQ(out[i], out[n - 1 - i]);
        const double I = ref_integral(P, -elltest::kHalfPiL, std::asin((long double)out[i]));
        // d(sin phi) = cos phi dphi and dphi = sqrt(P) dI: compare in I.
        worst = std::fmax(worst, std::fabs(I - x[i] * period));
    }
    return worst;
}

TEST(EllipticTables, BernsteinEllipseParameter) {
    for (std::complex<double> z :
         {std::complex<double>(2, 0), {0, 1}, {1.2, 0.3}, {-0.4, 0.05}, {-3, -2}, {0.99, 1e-3}}) {
        double rho = 0;
        bs_long rc = RC_OK;
        BSkneumann(z.real(), z.imag(), &rho, &rc);
        ASSERT_EQ(rc, RC_OK) << z;
        double want = std::abs(z + std::sqrt(z * z - 1.0));
        if (want < 1) want = 1 / want;
        // Newton stops at a step of 1e-5: ample for a rate of convergence.
        EXPECT_NEAR(rho, want, 1e-9 * want) << z;
    }
    double rho = 0;
    bs_long rc = RC_OK;
    BSkneumann(2, 0, &rho, &rc);
    EXPECT_NEAR(rho, 2 + std::sqrt(3.0), 1e-14);
    BSkneumann(0, 1, &rho, &rc);
    EXPECT_NEAR(rho, 1 + std::sqrt(2.0), 1e-14);
    for (double a : {0.5, -1.0, 1.0}) {
        rc = RC_OK;
        BSkneumann(a, 0, &rho, &rc);
        EXPECT_EQ(rc, RC_INVALID) << a;
    }
}

TEST(EllipticTables, NewtonInversionOfTheIntegral) {
    const std::vector<double> P = {1, 0, -0.5};
    const bs_long counts[7] = {2, 4, 10, 20, 40, 80, 160};
    const double steps[7] = {1e-3, 1e-2, 0.05, 0.1, 0.3, 0.6, 10};
    double s, phi, I;
    bs_long rc = RC_OK;
    BScnell(-0.3, 0.7, 7, counts, steps, 2, P.data(), 0.7, &s, &phi, &I, &rc);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(phi, -0.3);
    EXPECT_EQ(I, 0.7);
    for (double target : {0.2, 1.0, 2.5}) {
        BScnell(-M_PI / 2, 0.0, 7, counts, steps, 2, P.data(), target, &s, &phi, &I, &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_NEAR(ref_integral(P, -elltest::kHalfPiL, phi), target, 1e-13);
        EXPECT_NEAR(I, target, 1e-13);
        EXPECT_NEAR(s, std::sin(phi), 1e-16);
    }
}

TEST(EllipticTables, NodeValuesSolveTheIntegralEquation) {
    struct Case {
        const char *name;
        std::vector<double> P;
        bs_long n;
        double tol = 2e-13; // relative to the period
    };
    const std::vector<Case> cases = {
        {"even quadratic", {1, 0, -0.6}, 20},
        {"even quadratic, 80 nodes", {2, 0, 0.5}, 80},
        {"general quadratic", {1, -0.3, -0.2}, 40},
        {"linear", {1, 0.4}, 20},
        {"cubic", {1, 0.2, -0.3, 0.1}, 80},
        // A root just beyond the end s = 1: the nearest singularity sets
        // the quadrature of every Newton step.
        {"quartic, root near the end", {1.1, -0.7, -0.3, 0.2, -0.02}, 80},
        // (1.002 - s)(s + 40)(s + 60) / 2400: one root near s = 1, two far
        // ones that alone would allow long steps with few nodes (sizing
        // the steps from the farthest root errs by about 1e-9 here).
        {"cubic, near and far roots",
         {1.0019999999999998, -0.9582499999999999, -0.04124916666666666, -0.0004166666666666667},
         80,
         2e-11},
        // (1.0005 - s)(s + 30)(s^2 + 900) / 27000.
        {"quartic, near and far roots",
         {1.0005 / 30, -0.96665 / 30, -0.03222166666666667 / 30, -0.0010740555555555557 / 30,
          -3.7037037037037037e-05 / 30},
         80,
         2e-11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double period = ref_integral(c.P, -elltest::kHalfPiL, elltest::kHalfPiL);
        std::vector<double> out(c.n, NAN);
        bs_long rc = RC_OK;
        BSbclellipc((bs_long)c.P.size() - 1, c.P.data(), c.n, period, out.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        EXPECT_LT(node_equation_error(c.P, c.n, out.data()), c.tol * period);
    }
}

TEST(EllipticTables, EvenQuadraticIsTheNormalisedSine) {
    const double m0 = 0.7, P[3] = {1, 0, -m0};
    std::vector<double> out(40), direct(20);
    const double *x = nullptr;
    bs_long rc = RC_OK;
    BSextrtlgd(40, &x, &rc);
    BSbclellipc(2, P, 40, 1.0, out.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    BSellipkmc(20, x + 20, m0, direct.data(), &rc);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(out[20 + i], direct[i]);
        EXPECT_EQ(out[19 - i], direct[i]);
    }
}

TEST(EllipticTables, TableSizesAreChecked) {
    // A cubic writes 80 values: any other n is refused before writing.
    const double cubic[4] = {1, 0.2, -0.3, 0.1}, one[1] = {1};
    std::vector<double> small(20, -5.0);
    bs_long rc = RC_OK;
    BSbclellipc(3, cubic, 20, 1.0, small.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    for (double v : small) EXPECT_EQ(v, -5.0);
    rc = RC_OK;
    BSbclelliph(3, cubic, 40, 1.0, small.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    rc = RC_OK;
    BSbclellipc(0, one, 20, 1.0, small.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    // A root of P inside [-1, 1]: the radicand vanishes on the interval.
    const double bad[4] = {0.1, -1, 0, 0.5};
    std::vector<double> out(80);
    rc = RC_OK;
    BSbclelliph(3, bad, 80, 1.0, out.data(), &rc);
    EXPECT_NE(rc, RC_OK);
}

TEST(EllipticTables, WeightedLoopFits) {
    const double quad[3] = {1, 0.2, -0.4};
    for (bool cubic : {true, false}) {
        SCOPED_TRACE(cubic ? "cubic weight" : "quadratic weight");
        const bs_long n = 80;
        const double period = 2.3, u = 0.7, v = 0.4;
        std::vector<double> values(n);
        bs_long fd = 0, wd = 0, rc = RC_OK;
        double *fit = nullptr, *weight = nullptr;
        (cubic ? BSbclellipn : BSbclellipp)(period, u, v, quad, n, &fd, &fit, &wd, &weight,
                                            values.data(), &rc);
        ASSERT_EQ(rc, RC_OK);
        ASSERT_EQ(fd, 63);
        ASSERT_EQ(wd, cubic ? 6 : 4);
        EXPECT_EQ(weight[0], 1.0);
        // W(z) at z = period^2 t^2, as a multiple of the weight series.
        const double p2 = period * period;
        auto W = [&](double z) {
            if (cubic) {
                const double S = std::pow(v * v + p2, 2), g = -2 * (p2 - v * v);
                return (z + u * u) * (z * z + g * z + S);
            }
            const double S = std::pow(v * v + u * u, 2), g = -2 * (u * u - v * v);
            return z * z + g * z + S;
        };
        double w0 = 0, wt = 0;
        BShornlgd(wd, weight, 0.0, &w0);
        const double nu = w0 / W(0.0);
        for (double t : {0.3, -0.8, 1.0}) {
            BShornlgd(wd, weight, t, &wt);
            EXPECT_NEAR(wt, nu * W(p2 * t * t), 1e-12 * std::fabs(wt)) << t;
        }
        // The fit reproduces the weighted values at the nodes.
        const double *x = nullptr;
        BSextrtlgd(n, &x, &rc);
        for (bs_long i = 0; i < n; ++i) {
            double f = 0;
            BShornlgd(63, fit, x[i], &f);
            const double want = values[i] * nu * W(p2 * x[i] * x[i]);
            EXPECT_NEAR(f, want, 1e-9 * (1 + std::fabs(want))) << i;
        }
        BSdbgfree(fit);
        BSdbgfree(weight);
    }
    // Failed allocations: reported, scratch freed, the caller frees the rest.
    const bs_long owned = VStest_live_owned(), scratch = VStest_live_scratch();
    for (bs_long k = 1; k <= 6; ++k) {
        std::vector<double> values(80);
        bs_long fd = 0, wd = 0, rc = RC_OK;
        double *fit = nullptr, *weight = nullptr;
        VStest_fail_nth_alloc(k);
        BSbclellipn(2.0, 0.5, 0.5, quad, 80, &fd, &fit, &wd, &weight, values.data(), &rc);
        VStest_fail_nth_alloc(0);
        EXPECT_TRUE(rc == RC_OK || rc == RC_NO_MEMORY || rc == RC_NO_SCRATCH) << k << " " << rc;
        BSdbgfree(fit);
        BSdbgfree(weight);
        EXPECT_EQ(VStest_live_owned(), owned);
        EXPECT_EQ(VStest_live_scratch(), scratch);
    }
}

} // namespace
