// Roots of real polynomials: MArpoly (the distinct real roots) and BSrpoly
// (every complex root) against GSL's companion-matrix solver
// gsl_poly_complex_solve (workspace allocated once, outside the timing) on
// the same polynomials.  Each polynomial is built from known roots; the
// error is the largest distance (relative to max(1, |root|)) of a computed
// root from the root of the double coefficients that long double Newton
// steps find from the known one.  Times are per polynomial.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/compare/compare.hpp"
#include "outside/hulvane/hv_roots.h"
#include "outside/varsell/vs_roots.h"

#ifdef BS_HAVE_GSL
#include <gsl/gsl_poly.h>
#endif

namespace {

using cld = std::complex<long double>;

struct Poly {
    std::vector<double> low;  // constant term first (GSL, BSrpoly)
    std::vector<double> high; // leading term first (MArpoly)
    std::vector<cld> roots;   // reference roots of the double coefficients
};

// Product of (x - r) for the real roots and (x^2 - 2 a x + a^2 + b^2) for
// the pairs, times a scale; then the reference roots polished in long
// double on the rounded coefficients.
Poly make_poly(const std::vector<double> &reals, const std::vector<std::complex<double>> &pairs,
               double scale) {
    std::vector<long double> c = {scale}; // constant first
    auto mul = [&](std::vector<long double> f) {
        std::vector<long double> r(c.size() + f.size() - 1, 0.0L);
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = 0; j < f.size(); ++j) r[i + j] += c[i] * f[j];
        c = r;
    };
    std::vector<cld> roots;
    for (double r : reals) mul({-(long double)r, 1.0L}), roots.push_back(r);
    for (auto z : pairs) {
        const long double a = z.real(), b = z.imag();
        mul({a * a + b * b, -2 * a, 1.0L});
        roots.push_back(cld(a, b));
        roots.push_back(cld(a, -b));
    }
    Poly p;
    for (long double v : c) p.low.push_back((double)v);
    p.high.assign(p.low.rbegin(), p.low.rend());
    for (cld z : roots) {
        for (int it = 0; it < 60; ++it) {
            cld f = p.low.back(), d = 0.0L;
            for (int k = (int)p.low.size() - 2; k >= 0; --k) {
                d = d * z + f;
                f = f * z + (long double)p.low[k];
            }
            if (d == 0.0L) break;
            const cld step = f / d;
            z -= step;
            if (std::abs(step) <= 1e-21L * std::max(1.0L, std::abs(z))) break;
        }
        p.roots.push_back(z);
    }
    return p;
}

double distance(cld ref, double re, double im) {
    return (double)(std::abs(ref - cld(re, im)) / std::max(1.0L, std::abs(ref)));
}

// Largest distance of a reference root to the nearest computed one.
double worst(const Poly &p, const std::vector<double> &re, const std::vector<double> &im,
             bool reals_only) {
    double w = 0;
    for (cld z : p.roots) {
        if (reals_only && z.imag() != 0.0L) continue;
        double best = INFINITY;
        for (size_t k = 0; k < re.size(); ++k) best = std::min(best, distance(z, re[k], im[k]));
        w = std::max(w, best);
    }
    return w;
}

void compare(const char *name, const std::vector<Poly> &set) {
    const int d = (int)set[0].low.size() - 1;
    const size_t n = set.size();
    volatile double sink = 0;
    std::vector<double> re(d), im(d), roots(d);
    // MArpoly
    auto ma = [&] {
        double acc = 0;
        for (const Poly &p : set) {
            bs_long rc = 0;
            bs_short deg = (bs_short)d, count = 0;
            MArpoly(&rc, &deg, p.high.data(), &count, roots.data());
            acc += count ? roots[0] : 0.0;
        }
        sink = acc;
    };
    auto bs = [&] {
        double acc = 0;
        for (const Poly &p : set) {
            bs_long rc = 0;
            bs_short deg = (bs_short)d;
            BSrpoly(&rc, p.low.data(), &deg, re.data(), im.data());
            acc += re[0];
        }
        sink = acc;
    };
    const int reps = cmp::reps_for(0.15, bs);
    double t_ma = 0, t_bs = 0, t_gsl = NAN, t_gsl2 = NAN;
    double e_ma = 0, e_bs = 0, e_gsl_real = 0, e_gsl = 0;
    for (const Poly &p : set) {
        bs_long rc = 0;
        bs_short deg = (bs_short)d, count = 0;
        MArpoly(&rc, &deg, p.high.data(), &count, roots.data());
        e_ma = std::max(e_ma, worst(p, std::vector<double>(roots.begin(), roots.begin() + count),
                                    std::vector<double>(count, 0.0), true));
        BSrpoly(&rc, p.low.data(), &deg, re.data(), im.data());
        e_bs = std::max(e_bs, worst(p, re, im, false));
    }
#ifdef BS_HAVE_GSL
    gsl_poly_complex_workspace *ws = gsl_poly_complex_workspace_alloc((size_t)d + 1);
    std::vector<double> z(2 * (size_t)d);
    auto gsl = [&] {
        double acc = 0;
        for (const Poly &p : set) {
            gsl_poly_complex_solve(p.low.data(), (size_t)d + 1, ws, z.data());
            acc += z[0];
        }
        sink = acc;
    };
    cmp::best_pair(reps, ma, gsl, &t_ma, &t_gsl);
    cmp::best_pair(reps, bs, gsl, &t_bs, &t_gsl2);
    t_gsl = std::min(t_gsl, t_gsl2) / (double)n * 1e6;
    for (const Poly &p : set) {
        gsl_poly_complex_solve(p.low.data(), (size_t)d + 1, ws, z.data());
        for (int k = 0; k < d; ++k) re[k] = z[2 * k], im[k] = z[2 * k + 1];
        e_gsl = std::max(e_gsl, worst(p, re, im, false));
        e_gsl_real = std::max(e_gsl_real, worst(p, re, im, true));
    }
    gsl_poly_complex_workspace_free(ws);
#else
    t_ma = cmp::best_seconds(reps, ma), t_bs = cmp::best_seconds(reps, bs);
#endif
    t_ma *= 1e6 / (double)n;
    t_bs *= 1e6 / (double)n;
    char label[80];
    std::snprintf(label, sizeof label, "%s MArpoly", name);
    cmp::line(label, t_ma, t_gsl, "us", e_ma, e_gsl_real);
    std::snprintf(label, sizeof label, "%s BSrpoly", name);
    cmp::line(label, t_bs, t_gsl, "us", e_bs, e_gsl);
    (void)sink;
}

} // namespace

int main() {
    cmp::start_gsl();
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0), s(0.5, 2.0);
    cmp::header("Polynomial roots against gsl_poly_complex_solve (errors: MArpoly and the "
                "anchor's real roots; BSrpoly and every anchor root)");
    for (int d : {2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32}) {
        for (int kind = 0; kind < 2; ++kind) {
            std::vector<Poly> set;
            for (int i = 0; i < 200; ++i) {
                std::vector<double> reals;
                std::vector<std::complex<double>> pairs;
                if (kind == 0) { // real roots only, spread over [-4, 4]
                    for (int k = 0; k < d; ++k) reals.push_back(4.0 * u(gen));
                } else { // mixed: a third real, the rest in conjugate pairs
                    const int nr = d % 2 + 2 * (d / 6);
                    for (int k = 0; k < nr; ++k) reals.push_back(3.0 * u(gen));
                    for (int k = 0; k < (d - nr) / 2; ++k)
                        pairs.push_back({2.0 * u(gen), 0.1 + std::fabs(2.0 * u(gen))});
                }
                set.push_back(make_poly(reals, pairs, s(gen)));
            }
            char name[40];
            std::snprintf(name, sizeof name, "degree %d %s", d, kind == 0 ? "real" : "mixed");
            compare(name, set);
        }
    }
    return 0;
}
