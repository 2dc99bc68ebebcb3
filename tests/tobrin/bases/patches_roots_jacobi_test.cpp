// Common roots of two Bezier patches over a rectangle, Legendre patches to
// tensor B-spline poles, reserved B-spline entries of a work surface set
// (growing sets included), and the complex Jacobi functions with the
// complementary parameter given: against roots, series and periods worked
// out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_testing.h"
#include "tests/support/leak_check.hpp"
#include "tests/support/test_surfaces.hpp"
#include "tobrin/tobrin.h"

namespace {

using cplx = std::complex<double>;

class PatchesRootsJacobi : public testsupport::LeakCheck {};

// ---- common roots of Bezier patches --------------------------------------

// Degree-(2, 2) Bernstein array (u fastest) of X(x) + Y(y) from the
// Bernstein coefficients of its two one-variable parts.
std::vector<double> sum_patch(const double X[3], const double Y[3]) {
    std::vector<double> b(9);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) b[j * 3 + i] = X[i] + Y[j];
    return b;
}

TEST_F(PatchesRootsJacobi, BezierPatchesMeetAtTheGoldenSection) {
    // x^2 - y = 0 and x + y - 1 = 0 with x, y the normalised parameters of
    // [a, b] x [c, d]: x^2 + x - 1 = 0, x = (sqrt 5 - 1)/2, y = 1 - x.
    const double xsq[3] = {0, 0, 1}, x[3] = {0, 0.5, 1};
    const double neg_y[3] = {0, -0.5, -1}, y_minus1[3] = {-1, -0.5, 0};
    std::vector<double> coef = sum_patch(xsq, neg_y);
    const std::vector<double> q = sum_patch(x, y_minus1);
    coef.insert(coef.end(), q.begin(), q.end());
    const double a = 1, b = 3, c = -2, d = 0;
    const double gx = (std::sqrt(5.0) - 1) / 2, gy = 1 - gx;
    std::vector<double> roots(2 * 2 * 2 * 2);
    bs_long count = -1, rc = RC_OK;
    BSbzur2pls(2, 2, coef.data(), a, b, c, d, 1e-12, &count, roots.data(), &rc);
    ASSERT_EQ(rc, RC_OK);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(roots[0], a + (b - a) * gx, 1e-9);
    EXPECT_NEAR(roots[1], c + (d - c) * gy, 1e-9);

    // Two parallel lines x = 0.2 and x = 0.7 have no common root.
    const double line1[3] = {-0.2, 0.3, 0.8}, line2[3] = {-0.7, -0.2, 0.3}, zero[3] = {0, 0, 0};
    coef = sum_patch(line1, zero);
    const std::vector<double> q2 = sum_patch(line2, zero);
    coef.insert(coef.end(), q2.begin(), q2.end());
    BSbzur2pls(2, 2, coef.data(), a, b, c, d, 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(rc, RC_OK);
    EXPECT_EQ(count, 0);

    BSbzur2pls(-1, 2, coef.data(), a, b, c, d, 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSbzur2pls(2, 2, nullptr, a, b, c, d, 1e-12, &count, roots.data(), &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// ---- Legendre patch to tensor poles ----------------------------------------

// Value at (u, v) in [0, 1]^2 of component c of the Legendre patch whose v
// coefficient k is stored divided by sqrt(2k + 1).
double legendre_patch(const std::vector<double> &lgd, int du, int dv, int c, double u, double v) {
    double s = 0.0;
    for (int k = 0; k <= dv; ++k)
        for (int i = 0; i <= du; ++i)
            s += lgd[(c * (dv + 1) + k) * (du + 1) + i] * std::sqrt(2.0 * k + 1) *
                 std::legendre((unsigned)i, 2 * u - 1) * std::legendre((unsigned)k, 2 * v - 1);
    return s;
}

// Clamped uniform knot vector on [0, 1] for n poles of the order.
std::vector<double> uniform_knots(int order, int n) {
    std::vector<double> k(order, 0.0);
    const int spans = n - order + 1;
    for (int s = 1; s < spans; ++s) k.push_back((double)s / spans);
    k.insert(k.end(), order, 1.0);
    return k;
}

TEST_F(PatchesRootsJacobi, LegendrePatchPolesReproduceTheSeries) {
    struct Case {
        int du, dv, order_u, order_v;
        double tol;
    };
    // Exact single Bezier patches, and spline fits of higher degrees.
    const Case cases[] = {{2, 3, 3, 4, 1e-9}, {3, 1, 5, 2, 1e-9}, {7, 6, 4, 4, 1e-6}};
    for (const Case &k : cases) {
        const int ndim = 3;
        std::vector<double> lgd(ndim * (k.du + 1) * (k.dv + 1));
        for (size_t i = 0; i < lgd.size(); ++i) lgd[i] = std::sin(1.3 * i + 0.4) / (1.0 + i % 5);
        bs_long nu = 0, nv = 0, rc = RC_OK;
        double *poles = nullptr;
        BSlgdbsplsf(k.du, k.dv, ndim, lgd.data(), k.order_u, k.order_v, k.tol, &nu, &nv, &poles,
                    &rc);
        ASSERT_EQ(rc, RC_OK) << k.du << " " << k.dv;
        if (k.order_u > k.du) {
            EXPECT_EQ(nu, k.order_u);
        }
        if (k.order_v > k.dv) {
            EXPECT_EQ(nv, k.order_v);
        }
        // Pole (c, j, l) at (c nu + j) nv + l, rearranged u fastest.
        std::vector<double> pts(3 * nu * nv);
        for (int c = 0; c < ndim; ++c)
            for (int j = 0; j < nu; ++j)
                for (int l = 0; l < nv; ++l)
                    pts[3 * (l * nu + j) + c] = poles[(c * nu + j) * nv + l];
        BSdbgfree(poles);
        testsurf::Surface sf =
            testsurf::make(k.order_u, k.order_v, (int)nu, (int)nv, pts, {},
                           uniform_knots(k.order_u, (int)nu), uniform_knots(k.order_v, (int)nv));
        double worst = 0.0;
        for (int a = 0; a <= 20; ++a)
            for (int b = 0; b <= 20; ++b) {
                const double u = a / 20.0, v = b / 20.0;
                double p[3];
                BSsfeval(sf.s, u, v, 0, p, &rc);
                ASSERT_EQ(rc, RC_OK);
                double e2 = 0.0;
                for (int c = 0; c < ndim; ++c) {
                    const double diff = p[c] - legendre_patch(lgd, k.du, k.dv, c, u, v);
                    e2 += diff * diff;
                }
                worst = std::fmax(worst, std::sqrt(e2));
            }
        // Two fits in turn, each within tol.
        EXPECT_LE(worst, 2 * k.tol + 1e-12) << k.du << " " << k.dv;
    }
    bs_long nu, nv, rc = RC_OK;
    double *poles = nullptr, one = 1.0;
    BSlgdbsplsf(0, 0, 0, &one, 2, 2, 1e-6, &nu, &nv, &poles, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSlgdbsplsf(-1, 0, 1, &one, 2, 2, 1e-6, &nu, &nv, &poles, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSlgdbsplsf(0, 0, 1, &one, 2, 2, 1e-6, &nu, &nv, nullptr, &rc);
    EXPECT_EQ(rc, RC_INVALID);
}

// ---- reserved B-spline entries ---------------------------------------------

double pole_value(bs_long entry, bs_long i) { return 100.0 * entry + i + 0.5; }

TEST_F(PatchesRootsJacobi, ReservedBsplineEntriesSurviveGrowth) {
    work_surface_set *set = nullptr;
    bs_long rc = RC_OK;
    BSiniwrksf1(1, KIND_BSPLINE_SURFACE, 3, 4, 4, &set, &rc);
    ASSERT_EQ(rc, RC_OK);
    const bs_long order[2] = {3, 2}, np[2] = {4, 3};
    const bs_short uniforms[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const bs_long rationals[4] = {RATALL, RAT0, RATALL, RAT0};
    // Pole block: ndim rows plus the weight row when rational.
    const bs_long pole_doubles[4] = {4 * 12, 3 * 12, 4 * 12, 3 * 12};
    for (bs_long k = 0; k < 4; ++k) {
        bs_long idx = -1;
        entry_head *e = nullptr;
        double *p = nullptr, *ku = nullptr, *kv = nullptr;
        BSwriwrksf5(&set, BSPLIN, 3, order, np, rationals[k], uniforms[k], &idx, &e, &p, &ku, &kv,
                    &rc);
        ASSERT_EQ(rc, RC_OK) << k;
        EXPECT_EQ(idx, k);
        // Poles, then the knots of each non-uniform direction, in one run.
        EXPECT_EQ(ku, uniforms[k][0] ? nullptr : p + pole_doubles[k]);
        EXPECT_EQ(kv, uniforms[k][1]
                          ? nullptr
                          : p + pole_doubles[k] + (uniforms[k][0] ? 0 : np[0] + order[0]));
        for (bs_long i = 0; i < pole_doubles[k]; ++i) p[i] = pole_value(k, i);
        for (bs_long i = 0; ku && i < np[0] + order[0]; ++i) ku[i] = -1.0 - i - 10 * k;
        for (bs_long i = 0; kv && i < np[1] + order[1]; ++i) kv[i] = -2.0 - i - 10 * k;
    }
    EXPECT_EQ(set->count, 4);
    for (bs_long k = 0; k < 4; ++k) {
        entry_head *e = nullptr;
        BSredwrksf1(set, k, &e, &rc);
        ASSERT_EQ(rc, RC_OK);
        const auto *d = static_cast<const bspline_surface_desc *>(e->desc);
        EXPECT_EQ(d->order_u, 3);
        EXPECT_EQ(d->num_poles_v, 3);
        EXPECT_EQ(d->rational, rationals[k]);
        for (bs_long i = 0; i < pole_doubles[k]; ++i) ASSERT_EQ(d->poles[i], pole_value(k, i));
        EXPECT_EQ(d->knots_u == nullptr, uniforms[k][0] != 0);
        EXPECT_EQ(d->knots_v == nullptr, uniforms[k][1] != 0);
        if (d->knots_u) {
            EXPECT_EQ(d->knots_u[6], -7.0 - 10 * k);
        }
        if (d->knots_v) {
            EXPECT_EQ(d->knots_v[4], -6.0 - 10 * k);
        }
    }
    // Refused: another type, a zero order, a set of the other kind.
    bs_long idx;
    entry_head *e;
    double *p, *ku, *kv;
    const bs_long bad_order[2] = {0, 2};
    BSwriwrksf5(&set, LEGEND, 3, order, np, RAT0, uniforms[0], &idx, &e, &p, &ku, &kv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSwriwrksf5(&set, BSPLIN, 3, bad_order, np, RAT0, uniforms[0], &idx, &e, &p, &ku, &kv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    EXPECT_EQ(set->count, 4);
    BSendwrksf1(set, &rc);
    work_surface_set *poly = nullptr;
    BSiniwrksf1(1, KIND_POLY_SURFACE, 3, 4, 4, &poly, &rc);
    BSwriwrksf5(&poly, BSPLIN, 3, order, np, RAT0, uniforms[0], &idx, &e, &p, &ku, &kv, &rc);
    EXPECT_EQ(rc, RC_INVALID);
    BSendwrksf1(poly, &rc);

    // A failed growth keeps the set and its entry as they were.
    for (bs_long n = 1; n <= 4; ++n) {
        work_surface_set *s = nullptr;
        rc = RC_OK;
        BSiniwrksf1(1, KIND_BSPLINE_SURFACE, 3, 4, 4, &s, &rc);
        ASSERT_EQ(rc, RC_OK);
        BSwriwrksf5(&s, BSPLIN, 3, order, np, RAT0, uniforms[3], &idx, &e, &p, &ku, &kv, &rc);
        ASSERT_EQ(rc, RC_OK);
        for (bs_long i = 0; i < 36; ++i) p[i] = pole_value(0, i);
        VStest_fail_nth_alloc(n);
        BSwriwrksf5(&s, BSPLIN, 3, order, np, RAT0, uniforms[0], &idx, &e, &p, &ku, &kv, &rc);
        VStest_fail_nth_alloc(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->count, rc == RC_OK ? 2 : 1);
        BSredwrksf1(s, 0, &e, &rc);
        const auto *d = static_cast<const bspline_surface_desc *>(e->desc);
        for (bs_long i = 0; i < 36; ++i) ASSERT_EQ(d->poles[i], pole_value(0, i));
        BSendwrksf1(s, &rc);
    }
}

// ---- Jacobi functions with the complementary parameter given ---------------

// Arithmetic-geometric mean (quadratic convergence).
double agm(double a, double b) {
    for (int i = 0; i < 60 && std::fabs(a - b) > 1e-16 * a; ++i) {
        const double m = (a + b) / 2;
        b = std::sqrt(a * b);
        a = m;
    }
    return a;
}
// Quarter period K(m) = pi / (2 agm(1, sqrt(1 - m))) for m < 1.
double quarter_period(double mc) { return M_PI / (2 * agm(1.0, std::sqrt(mc))); }

struct Jac {
    cplx cn, sn, dn;
};
Jac jacobi(double m, double mc, cplx w) {
    const double in[2] = {w.real(), w.imag()};
    double c[2], s[2], d[2];
    bs_long rc = RC_OK;
    BSjacobikm1(m, mc, in, c, s, d, &rc);
    EXPECT_EQ(rc, RC_OK) << "m " << m << " w " << w;
    return {{c[0], c[1]}, {s[0], s[1]}, {d[0], d[1]}};
}

void expect_close(cplx got, cplx want, double tol, const char *what) {
    EXPECT_LE(std::abs(got - want), tol * (1 + std::abs(want)))
        << what << " " << got << " " << want;
}

TEST_F(PatchesRootsJacobi, JacobiFunctionsAtTheLimitsAndThePeriods) {
    const cplx args[] = {{0.3, 0.2}, {1.2, -0.7}, {-0.4, 1.1}, {0.9, 0.05}};
    for (cplx w : args) {
        // m = 0: circular functions; m = 1: hyperbolic ones.
        Jac j = jacobi(0.0, 1.0, w);
        expect_close(j.sn, std::sin(w), 1e-13, "sn m=0");
        expect_close(j.cn, std::cos(w), 1e-13, "cn m=0");
        expect_close(j.dn, 1.0, 1e-13, "dn m=0");
        j = jacobi(1.0, 0.0, w);
        expect_close(j.sn, std::tanh(w), 1e-13, "sn m=1");
        expect_close(j.cn, 1.0 / std::cosh(w), 1e-13, "cn m=1");
        expect_close(j.dn, 1.0 / std::cosh(w), 1e-13, "dn m=1");
        // mc given below the rounding of 1 - m: the functions differ from
        // the hyperbolic ones by O(mc).
        j = jacobi(1.0, 1e-14, w);
        expect_close(j.sn, std::tanh(w), 1e-11, "sn mc=1e-14");
        expect_close(j.cn, 1.0 / std::cosh(w), 1e-11, "cn mc=1e-14");
        // The two identities for parameters inside and below [0, 1].
        for (double m : {0.3, 0.8, -0.6}) {
            j = jacobi(m, 1 - m, w);
            expect_close(j.sn * j.sn + j.cn * j.cn, 1.0, 1e-12, "sn^2 + cn^2");
            expect_close(j.dn * j.dn + m * j.sn * j.sn, 1.0, 1e-12, "dn^2 + m sn^2");
        }
    }
    // At the quarter period sn = 1, cn = 0, dn = sqrt(mc); at K + iK' (0 < m
    // < 1) sn = 1/sqrt(m), dn = 0.
    for (double m : {0.3, 0.8, -0.6}) {
        const double mc = 1 - m, K = quarter_period(mc);
        Jac j = jacobi(m, mc, {K, 0.0});
        expect_close(j.sn, 1.0, 1e-12, "sn(K)");
        expect_close(j.cn, 0.0, 1e-12, "cn(K)");
        expect_close(j.dn, std::sqrt(mc), 1e-12, "dn(K)");
        if (m > 0) {
            const double Kp = quarter_period(m);
            j = jacobi(m, mc, {K, Kp});
            expect_close(j.sn, 1 / std::sqrt(m), 1e-10, "sn(K + iK')");
            expect_close(j.dn, 0.0, 1e-10, "dn(K + iK')");
        }
    }
}

} // namespace
