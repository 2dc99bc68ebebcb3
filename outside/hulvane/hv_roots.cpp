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

// Value and derivative of the monic polynomial c (degree k) at x, and the
// size sum |c_i| |x|^(k-i) of its terms, which bounds the rounding of the
// value.
inline void horner_d(const double *c, int k, double x, double *f, double *df, double *size) {
    const double ax = std::fabs(x);
    double v = c[0], d = 0.0, b = 1.0;
    for (int i = 1; i <= k; ++i) {
        d = d * x + v;
        v = v * x + c[i];
        b = b * ax + std::fabs(c[i]);
    }
    *f = v;
    *df = d;
    *size = b;
}

// The root of p in the bracket [lo, hi] of a sign change (flo = p(lo)), p
// monotone there: Newton steps while they stay inside the bracket, which
// shrinks with every value, and at least halve the previous step; a
// bisection otherwise.  Ends after one more Newton step from a value within
// the bound of the rounding error of the evaluation, at a Newton step
// below the rounding of x, or when no double lies between the bracket ends.
double refine(const double *c, int k, double lo, double hi, double flo) {
    constexpr double kStepRel = 2.0 * DBL_EPSILON;
    const double noise = 2.0 * k * DBL_EPSILON;
    double x = 0.5 * lo + 0.5 * hi, last = INFINITY;
    for (int it = 0; it < kMaxBisections; ++it) {
        double f, df, size;
        horner_d(c, k, x, &f, &df, &size);
        if (std::fabs(f) <= noise * size) { // one last step toward the root
            const double last_step = x - f / df;
            return last_step > lo && last_step < hi ? last_step : x;
        }
        if ((f < 0.0) == (flo < 0.0)) lo = x;
        else hi = x;
        const double step = f / df;
        double next = x - step;
        const bool newton = std::isfinite(next) && next > lo && next < hi &&
                            std::fabs(step) <= 0.5 * last;
        if (newton && std::fabs(step) <= kStepRel * std::fabs(x) + DBL_MIN) return next;
        if (!newton) next = 0.5 * lo + 0.5 * hi;
        if (!(next > lo && next < hi)) return x;
        last = std::fabs(next - x);
        x = next;
    }
    return x;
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
    // Break points -B, critical points, B; a critical point where p nearly
    // vanishes is a multiple root and closes its neighbouring pieces.
    double pts[kMaxDegree + 2];
    bool touch[kMaxDegree + 2];
    int np = 0;
    pts[np] = -bound;
    touch[np++] = false;
    for (int i = 0; i < nc; ++i) {
        const double x = std::fmin(std::fmax(crit[i], -bound), bound);
        pts[np] = x;
        touch[np++] = std::fabs(horner(c, k, x)) <= kTouchRel * term_size(c, k, x);
    }
    pts[np] = bound;
    touch[np++] = false;
    int count = 0;
    auto push = [&](double r) {
        if (count > 0 && r <= out[count - 1]) return; // one report per root
        out[count++] = r;
    };
    for (int i = 0; i + 1 < np; ++i) {
        if (touch[i]) push(pts[i]);
        if (touch[i] || touch[i + 1]) continue;
        const double fl = horner(c, k, pts[i]), fr = horner(c, k, pts[i + 1]);
        if (fl == 0.0) {
            push(pts[i]);
        } else if (fr != 0.0 && ((fl < 0.0) != (fr < 0.0))) {
            push(refine(c, k, pts[i], pts[i + 1], fl));
        }
    }
    if (touch[np - 1]) push(pts[np - 1]);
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
