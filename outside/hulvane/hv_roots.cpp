// Polynomial evaluation (Horner), real roots by splitting the line at the
// roots of the derivative and refining each monotone piece with a sign
// change (Newton steps kept inside the bracket, bisection otherwise), and
// Newton's iteration.
#include "outside/hulvane/hv_roots.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr int kMaxDegree = 32;
constexpr double kTouchRel = 1e-13;
constexpr int kMaxBisections = 2200;

double horner(const double *c, int k, double x) {
    double v = c[0];
    for (int i = 1; i <= k; ++i) v = v * x + c[i];
    return v;
}

// Size of the terms of the polynomial at x (for the multiple-root test).
double term_size(const double *c, int k, double x) {
    const double ax = std::fabs(x);
    double v = std::fabs(c[0]);
    for (int i = 1; i <= k; ++i) v = v * ax + std::fabs(c[i]);
    return v;
}

// The roots of p in the brackets [lo, hi] of sign changes (flo = p(lo)), p
// monotone in each, all refined together so that the evaluations of the
// different brackets overlap (one Horner pass serves every open bracket).
// In each: Newton steps while they stay inside the bracket, which shrinks
// with every value, and at least halve the previous step; a bisection
// otherwise.  A bracket ends after one more Newton step from a value within
// the bound of the rounding error of the evaluation, at a Newton step below
// the rounding of x, or when no double lies between its ends.
struct Bracket {
    double lo, hi, flo, x, last, root;
};

void refine_all(const double *c, int k, Bracket *b, int nb) {
    constexpr double kStepRel = 2.0 * DBL_EPSILON;
    const double noise = 2.0 * k * DBL_EPSILON;
    int open[kMaxDegree + 1];
    int n_open = 0;
    for (int i = 0; i < nb; ++i) {
        b[i].x = 0.5 * b[i].lo + 0.5 * b[i].hi;
        b[i].last = INFINITY;
        b[i].root = b[i].x;
        open[n_open++] = i;
    }
    double X[kMaxDegree + 1], V[kMaxDegree + 1], D[kMaxDegree + 1], S[kMaxDegree + 1];
    for (int it = 0; it < kMaxBisections && n_open > 0; ++it) {
        for (int q = 0; q < n_open; ++q) {
            X[q] = b[open[q]].x;
            V[q] = c[0], D[q] = 0.0, S[q] = 1.0;
        }
        for (int i = 1; i <= k; ++i) {
            const double ci = c[i], ai = std::fabs(ci);
            for (int q = 0; q < n_open; ++q) {
                D[q] = D[q] * X[q] + V[q];
                V[q] = V[q] * X[q] + ci;
                S[q] = S[q] * std::fabs(X[q]) + ai;
            }
        }
        int still = 0;
        for (int q = 0; q < n_open; ++q) {
            Bracket &r = b[open[q]];
            const double x = r.x, f = V[q], df = D[q];
            bool done = false;
            if (std::fabs(f) <= noise * S[q]) { // one last step toward the root
                const double last_step = x - f / df;
                r.root = last_step > r.lo && last_step < r.hi ? last_step : x;
                done = true;
            } else {
                if ((f < 0.0) == (r.flo < 0.0)) r.lo = x;
                else r.hi = x;
                const double step = f / df;
                double next = x - step;
                const bool newton = std::isfinite(next) && next > r.lo && next < r.hi &&
                                    std::fabs(step) <= 0.5 * r.last;
                if (newton && std::fabs(step) <= kStepRel * std::fabs(x) + DBL_MIN) {
                    r.root = next;
                    done = true;
                } else {
                    if (!newton) next = 0.5 * r.lo + 0.5 * r.hi;
                    if (!(next > r.lo && next < r.hi)) {
                        r.root = x;
                        done = true;
                    } else {
                        r.last = std::fabs(next - x);
                        r.x = r.root = next;
                    }
                }
            }
            if (!done) open[still++] = open[q];
        }
        n_open = still;
    }
}

// Fujiwara's bound on the moduli of the roots of the monic polynomial c:
// 2 max(|c[1]|, |c[2]|^(1/2), ..., |c[k-1]|^(1/(k-1)), |c[k] / 2|^(1/k)).
// By the Gauss-Lucas theorem it bounds the roots of every derivative too.
double root_bound(const double *c, int k) {
    double b = 0.0;
    for (int i = 1; i <= k; ++i) {
        const double a = i == k ? 0.5 * std::fabs(c[i]) : std::fabs(c[i]);
        if (a > 0.0) b = std::fmax(b, i == 1 ? a : i == 2 ? std::sqrt(a) : std::pow(a, 1.0 / i));
    }
    return 2.0 * b;
}

// Real roots of the monic polynomial c (degree k >= 1) in [-bound, bound],
// ascending, each once.
int real_roots(const double *c, int k, double bound, double *out) {
    if (k == 1) {
        out[0] = -c[1];
        return 1;
    }
    if (k == 2) {
        // The same decisions in closed form: the stationary point -c1/2 is
        // the double root when p nearly vanishes there, else the two roots
        // exist when p is negative there (the cancellation-free pair).
        const double x = -0.5 * c[1];
        const double f = horner(c, 2, x);
        if (std::fabs(f) <= kTouchRel * term_size(c, 2, x)) {
            out[0] = x;
            return 1;
        }
        if (f > 0.0) return 0;
        const double q = -0.5 * (c[1] + std::copysign(std::sqrt(c[1] * c[1] - 4.0 * c[2]), c[1]));
        const double r0 = q, r1 = c[2] / q;
        out[0] = std::fmin(r0, r1);
        out[1] = std::fmax(r0, r1);
        return out[1] > out[0] ? 2 : 1;
    }
    double deriv[kMaxDegree + 1];
    for (int i = 0; i < k; ++i) deriv[i] = c[i] * (k - i) / k; // monic again
    double crit[kMaxDegree];
    const int nc = real_roots(deriv, k - 1, bound, crit);
    // Break points -B, critical points, B, with the values of p there; a
    // critical point where p nearly vanishes is a multiple root and closes
    // its neighbouring pieces.
    double pts[kMaxDegree + 2], val[kMaxDegree + 2];
    bool touch[kMaxDegree + 2];
    int np = 0;
    pts[np] = -bound;
    val[np] = horner(c, k, -bound);
    touch[np++] = false;
    for (int i = 0; i < nc; ++i) {
        const double x = std::fmin(std::fmax(crit[i], -bound), bound);
        pts[np] = x;
        val[np] = horner(c, k, x);
        touch[np] = std::fabs(val[np]) <= kTouchRel * term_size(c, k, x);
        ++np;
    }
    pts[np] = bound;
    val[np] = horner(c, k, bound);
    touch[np++] = false;
    // The reports in order: fixed values, or brackets (item >= 0 names one).
    double fixed[2 * kMaxDegree + 4];
    int item[2 * kMaxDegree + 4];
    int n_items = 0, nb = 0;
    Bracket br[kMaxDegree + 1];
    auto report = [&](double r) { fixed[n_items] = r, item[n_items++] = -1; };
    for (int i = 0; i + 1 < np; ++i) {
        if (touch[i]) report(pts[i]);
        if (touch[i] || touch[i + 1]) continue;
        const double fl = val[i], fr = val[i + 1];
        if (fl == 0.0) {
            report(pts[i]);
        } else if (fr != 0.0 && ((fl < 0.0) != (fr < 0.0))) {
            br[nb] = {pts[i], pts[i + 1], fl, 0.0, 0.0, 0.0};
            item[n_items++] = nb++;
        }
    }
    if (touch[np - 1]) report(pts[np - 1]);
    refine_all(c, k, br, nb);
    int count = 0;
    for (int i = 0; i < n_items; ++i) {
        const double r = item[i] < 0 ? fixed[i] : br[item[i]].root;
        if (count > 0 && r <= out[count - 1]) continue; // one report per root
        out[count++] = r;
    }
    return count;
}

} // namespace

bs_short MAevalpoly(bs_long *rc, const double *x, const bs_short *degree,
                    const double *coefficients, double *value) {
    *rc = MA_SUCCESS;
    if (*degree < 0) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    *value = horner(coefficients, *degree, *x);
    return TRUE;
}

bs_short MArpoly(bs_long *rc, const bs_short *degree, const double *coefficients, bs_short *n,
                 double *roots) {
    *rc = MA_SUCCESS;
    *n = 0;
    const int d = *degree;
    if (d < 0 || d > kMaxDegree) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    for (int i = 0; i <= d; ++i)
        if (!std::isfinite(coefficients[i])) {
            *rc = MA_OUT_OF_RANGE;
            return FALSE;
        }
    int lead = 0;
    while (lead <= d && coefficients[lead] == 0.0) ++lead;
    if (lead > d) {
        *rc = MA_DEGENERATE;
        return FALSE;
    }
    const int k = d - lead;
    if (k == 0) {
        *rc = MA_NO_SOLUTION;
        return FALSE;
    }
    double monic[kMaxDegree + 1];
    for (int i = 0; i <= k; ++i) monic[i] = coefficients[lead + i] / coefficients[lead];
    for (int i = 0; i <= k; ++i)
        if (!std::isfinite(monic[i])) {
            *rc = MA_OUT_OF_RANGE;
            return FALSE;
        }
    double found[kMaxDegree];
    // The bound, made a little wider so no root sits on an end of the line.
    const double bound = 1.0 + 1.0625 * root_bound(monic, k);
    const int count = real_roots(monic, k, bound, found);
    for (int i = 0; i < count; ++i) roots[i] = found[i];
    *n = static_cast<bs_short>(count);
    if (count == 0) {
        *rc = MA_NO_SOLUTION;
        return FALSE;
    }
    return TRUE;
}

bs_short MAnewraphson(bs_long *rc, const double *start, const double *tol,
                      const bs_long *max_iterations, void *user_data, ma_newton_fn callback,
                      double *result) {
    *rc = MA_SUCCESS;
    double t = *start;
    *result = t;
    if (*max_iterations < 1 || !(*tol >= 0.0) || !callback) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    for (bs_long it = 0; it < *max_iterations; ++it) {
        double f = 0.0, df = 0.0;
        if (!callback(user_data, &t, &f, &df)) {
            *rc = MA_FAILURE;
            *result = t;
            return FALSE;
        }
        if (f == 0.0) {
            *result = t;
            return TRUE;
        }
        if (df == 0.0 || !std::isfinite(f) || !std::isfinite(df)) break;
        const double step = f / df;
        if (!std::isfinite(step)) break;
        t -= step;
        if (std::fabs(step) <= *tol) {
            *result = t;
            return TRUE;
        }
    }
    *result = t;
    *rc = MA_NOT_REACHED;
    return FALSE;
}
