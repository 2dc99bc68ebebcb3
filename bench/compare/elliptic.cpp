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
    double t_ours = cmp::best_seconds(7, ours) / (double)n * 1e9;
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
    cmp::best_pair(7, ours, gsl, &t_ours, &t_gsl);
    t_ours *= 1e9 / (double)n;
    t_gsl *= 1e9 / (double)n;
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

// One integral, ours(mc, x) against gsl(k, x) (k = sqrt(m), GSL's
// argument) with the relative error against ref(m, x) on 3000 of the
// arguments.
template <class Ours, class Gsl, class Ref>
void integral(const char *name, const Args &a, Ours ours_fn, Gsl gsl_fn, Ref ref_fn) {
    const size_t n = a.m.size();
    std::vector<double> mc(n), k(n);
    for (size_t i = 0; i < n; ++i) mc[i] = 1.0 - a.m[i], k[i] = std::sqrt(a.m[i]);
    volatile double sink = 0;
    auto ours = [&] {
        double acc = 0;
        for (size_t i = 0; i < n; ++i) acc += ours_fn(mc[i], a.x[i]);
        sink = acc;
    };
    auto gsl = [&] {
        double acc = 0;
        for (size_t i = 0; i < n; ++i) acc += gsl_fn(k[i], a.x[i]);
        sink = acc;
    };
    double t_ours = NAN, t_gsl = NAN;
    if (cmp::have_gsl) {
        cmp::best_pair(7, ours, gsl, &t_ours, &t_gsl);
    } else {
        t_ours = cmp::best_seconds(7, ours);
    }
    t_ours *= 1e9 / (double)n;
    t_gsl *= 1e9 / (double)n;
    double e_ours = 0, e_gsl = cmp::have_gsl ? 0 : NAN;
    for (size_t i = 0; i < std::min<size_t>(n, 3000); ++i) {
        const double ref = ref_fn(a.m[i], a.x[i]);
        e_ours = std::fmax(e_ours, std::fabs(ours_fn(mc[i], a.x[i]) - ref) / std::fabs(ref));
        if (cmp::have_gsl)
            e_gsl = std::fmax(e_gsl, std::fabs(gsl_fn(k[i], a.x[i]) - ref) / std::fabs(ref));
    }
    cmp::line(name, t_ours, t_gsl, "ns", e_ours, e_gsl);
    (void)sink;
}

double ours_f(double mc, double phi) {
    double f = 0;
    bs_long rc = RC_OK;
    BSarcsn(mc, phi, &f, &rc);
    return f;
}
double ours_k(double mc, double) {
    double p = 0;
    bs_long rc = RC_OK;
    BSpi1km(mc, &p, &rc);
    return 0.5 * p;
}
#ifdef BS_HAVE_GSL
double gsl_f(double k, double phi) { return gsl_sf_ellint_F(phi, k, GSL_PREC_DOUBLE); }
double gsl_k(double k, double) { return gsl_sf_ellint_Kcomp(k, GSL_PREC_DOUBLE); }
#else
double gsl_f(double, double) { return NAN; }
double gsl_k(double, double) { return NAN; }
#endif
double ref_f(double m, double phi) { return elltest::ref_F(phi, m); }
double ref_k(double m, double) { return elltest::ref_K(m); }

void integral_f(const char *name, const Args &a) { integral(name, a, ours_f, gsl_f, ref_f); }
void integral_k(const char *name, const Args &a) { integral(name, a, ours_k, gsl_k, ref_k); }

} // namespace

int main() {
    cmp::start_gsl();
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
