// Polynomial evaluation (Horner), real roots by splitting the line at the
// roots of the derivative and bisecting each monotone piece, and Newton's
// iteration.
#include "outside/hulvane/hv_roots.h"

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

double bisect(const double *c, int k, double lo, double hi, double flo) {
    for (int it = 0; it < kMaxBisections; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (!(mid > lo && mid < hi)) break;
        const double fm = horner(c, k, mid);
        if (fm == 0.0) return mid;
        if ((fm < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

// Real roots of the monic polynomial c (degree k >= 1), ascending, each once.
int real_roots(const double *c, int k, double *out) {
    if (k == 1) {
        out[0] = -c[1];
        return 1;
    }
    double bound = 0.0;
    for (int i = 1; i <= k; ++i) bound = std::fmax(bound, std::fabs(c[i]));
    bound += 1.0;
    double deriv[kMaxDegree + 1];
    for (int i = 0; i < k; ++i) deriv[i] = c[i] * (k - i) / k; // monic again
    double crit[kMaxDegree];
    const int nc = real_roots(deriv, k - 1, crit);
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
            push(bisect(c, k, pts[i], pts[i + 1], fl));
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
    const int count = real_roots(monic, k, found);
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
