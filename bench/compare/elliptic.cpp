// Jacobi functions (sn, cn, dn together), the incomplete integral F and the
// complete integral K against GSL (gsl_sf_elljac_e, gsl_sf_ellint_F,
// gsl_sf_ellint_Kcomp) on the same arguments.  Times are per evaluation;
// errors are measured against long double references (the Landen
// amplitude for sn and cn, the positive-term Gauss recurrence for dn,
// adaptive quadrature of the defining integrals for F and K): the largest
// absolute error of sn and cn, the largest relative error of dn, F and K.
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/compare/compare.hpp"
#include "tests/tobrin/bases/elliptic_testing.hpp"
#include "tobrin/bases/elliptic.h"

#ifdef BS_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_ellint.h>
#include <gsl/gsl_sf_elljac.h>
#endif

namespace {

struct Args {
    std::vector<double> m, x; // parameter, argument
};

// m uniform in [lo, hi), or m = 1 - 10^-e with e uniform in [lo, hi) when
// near_one; x uniform in [-xr, xr].
Args make_args(size_t n, double lo, double hi, bool near_one, double xr, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> pm(lo, hi), px(-xr, xr);
    Args a;
    for (size_t i = 0; i < n; ++i) {
        const double r = pm(gen);
        a.m.push_back(near_one ? 1.0 - std::pow(10.0, -r) : r);
        a.x.push_back(px(gen));
    }
    return a;
}

struct JacobiErr {
    double sc = 0, dn = 0;
    void add(double mc, double u, double sn, double cn, double dn_) {
        long double s, c;
        elltest::ref_sncn(mc, u, &s, &c);
        const long double d = elltest::ref_dn(mc, u);
        sc = std::fmax(sc, (double)std::fmax(fabsl(sn - s), fabsl(cn - c)));
        dn = std::fmax(dn, (double)(fabsl(dn_ - d) / d));
    }
};

void jacobi(const char *name, const Args &a) {
    const size_t n = a.m.size();
    std::vector<double> mc(n);
    for (size_t i = 0; i < n; ++i) mc[i] = 1.0 - a.m[i];
    volatile double sink = 0;
    auto ours = [&] {
        double acc = 0;
        bs_long rc = RC_OK;
        for (size_t i = 0; i < n; ++i) {
            double cn, sn, dn;
            BSjacobikm(mc[i], a.x[i], &cn, &sn, &dn, &rc);
            acc += cn + sn + dn;
        }
        sink = acc;
    };
    const double t_ours = cmp::best_seconds(7, ours) / (double)n * 1e9;
    JacobiErr e_ours, e_gsl;
    const size_t checked = std::min<size_t>(n, 20000);
    for (size_t i = 0; i < checked; ++i) {
        double cn, sn, dn;
        bs_long rc = RC_OK;
        BSjacobikm(mc[i], a.x[i], &cn, &sn, &dn, &rc);
        e_ours.add(mc[i], a.x[i], sn, cn, dn);
    }
    double t_gsl = NAN;
#ifdef BS_HAVE_GSL
    auto gsl = [&] {
        double acc = 0;
        for (size_t i = 0; i < n; ++i) {
            double cn, sn, dn;
            gsl_sf_elljac_e(a.x[i], a.m[i], &sn, &cn, &dn);
            acc += cn + sn + dn;
        }
        sink = acc;
    };
    t_gsl = cmp::best_seconds(7, gsl) / (double)n * 1e9;
    for (size_t i = 0; i < checked; ++i) {
        double cn, sn, dn;
        gsl_sf_elljac_e(a.x[i], a.m[i], &sn, &cn, &dn);
        e_gsl.add(mc[i], a.x[i], sn, cn, dn);
    }
#endif
    char label[80];
    std::snprintf(label, sizeof label, "%s sn,cn", name);
    cmp::line(label, t_ours, t_gsl, "ns", e_ours.sc, e_gsl.sc);
    std::snprintf(label, sizeof label, "%s dn (relative)", name);
    cmp::line(label, t_ours, t_gsl, "ns", e_ours.dn, e_gsl.dn);
    (void)sink;
}

void integral_f(const char *name, const Args &a) {
    const size_t n = a.m.size();
    std::vector<double> mc(n), k(n);
    for (size_t i = 0; i < n; ++i) mc[i] = 1.0 - a.m[i], k[i] = std::sqrt(a.m[i]);
    volatile double sink = 0;
    auto ours = [&] {
        double acc = 0;
        bs_long rc = RC_OK;
        for (size_t i = 0; i < n; ++i) {
            double f;
            BSarcsn(mc[i], a.x[i], &f, &rc);
            acc += f;
        }
        sink = acc;
    };
    const double t_ours = cmp::best_seconds(7, ours) / (double)n * 1e9;
    const size_t checked = std::min<size_t>(n, 3000);
    double e_ours = 0, e_gsl = 0, t_gsl = NAN;
    for (size_t i = 0; i < checked; ++i) {
        const double ref = elltest::ref_F(a.x[i], a.m[i]);
        double f;
        bs_long rc = RC_OK;
        BSarcsn(mc[i], a.x[i], &f, &rc);
        e_ours = std::fmax(e_ours, std::fabs(f - ref) / std::fabs(ref));
#ifdef BS_HAVE_GSL
        e_gsl = std::fmax(e_gsl, std::fabs(gsl_sf_ellint_F(a.x[i], k[i], GSL_PREC_DOUBLE) - ref) /
                                     std::fabs(ref));
#endif
    }
#ifdef BS_HAVE_GSL
    auto gsl = [&] {
        double acc = 0;
        for (size_t i = 0; i < n; ++i) acc += gsl_sf_ellint_F(a.x[i], k[i], GSL_PREC_DOUBLE);
        sink = acc;
    };
    t_gsl = cmp::best_seconds(7, gsl) / (double)n * 1e9;
#endif
    cmp::line(name, t_ours, t_gsl, "ns", e_ours, e_gsl);
    (void)sink;
}

void integral_k(const char *name, const Args &a) {
    const size_t n = a.m.size();
    std::vector<double> mc(n), k(n);
    for (size_t i = 0; i < n; ++i) mc[i] = 1.0 - a.m[i], k[i] = std::sqrt(a.m[i]);
    volatile double sink = 0;
    auto ours = [&] {
        double acc = 0;
        bs_long rc = RC_OK;
        for (size_t i = 0; i < n; ++i) {
            double p;
            BSpi1km(mc[i], &p, &rc);
            acc += 0.5 * p;
        }
        sink = acc;
    };
    const double t_ours = cmp::best_seconds(7, ours) / (double)n * 1e9;
    const size_t checked = std::min<size_t>(n, 3000);
    double e_ours = 0, e_gsl = 0, t_gsl = NAN;
    for (size_t i = 0; i < checked; ++i) {
        const double ref = elltest::ref_K(a.m[i]);
        double p;
        bs_long rc = RC_OK;
        BSpi1km(mc[i], &p, &rc);
        e_ours = std::fmax(e_ours, std::fabs(0.5 * p - ref) / ref);
#ifdef BS_HAVE_GSL
        e_gsl = std::fmax(e_gsl,
                          std::fabs(gsl_sf_ellint_Kcomp(k[i], GSL_PREC_DOUBLE) - ref) / ref);
#endif
    }
#ifdef BS_HAVE_GSL
    auto gsl = [&] {
        double acc = 0;
        for (size_t i = 0; i < n; ++i) acc += gsl_sf_ellint_Kcomp(k[i], GSL_PREC_DOUBLE);
        sink = acc;
    };
    t_gsl = cmp::best_seconds(7, gsl) / (double)n * 1e9;
#endif
    cmp::line(name, t_ours, t_gsl, "ns", e_ours, e_gsl);
    (void)sink;
}

} // namespace

int main() {
#ifdef BS_HAVE_GSL
    gsl_set_error_handler_off();
#else
    std::printf("GSL not found at build time: the anchor columns are nan\n");
#endif
    const size_t n = 1000000;
    cmp::header("Jacobi elliptic functions: BSjacobikm against gsl_sf_elljac_e");
    jacobi("m in [0, 0.99), |u| <= 20", make_args(n, 0.0, 0.99, false, 20.0, 1));
    jacobi("m = 1 - 1e-(3..15), |u| <= 20", make_args(n, 3.0, 15.0, true, 20.0, 2));
    cmp::header("Incomplete integral F: BSarcsn against gsl_sf_ellint_F");
    integral_f("m in [0, 0.99), |phi| <= 1.5", make_args(n, 0.0, 0.99, false, 1.5, 4));
    integral_f("m in [0, 0.99), |phi| <= 10", make_args(n, 0.0, 0.99, false, 10.0, 5));
    integral_f("m = 1 - 1e-(3..15), |phi| <= 1.5", make_args(n, 3.0, 15.0, true, 1.5, 6));
    cmp::header("Complete integral K: BSpi1km / 2 against gsl_sf_ellint_Kcomp");
    integral_k("m in [0, 0.99)", make_args(n, 0.0, 0.99, false, 1.0, 7));
    integral_k("m = 1 - 1e-(3..15)", make_args(n, 3.0, 15.0, true, 1.0, 8));
    return 0;
}
