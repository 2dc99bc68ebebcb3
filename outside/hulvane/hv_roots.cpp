// Polynomial evaluation (Horner), real roots (from estimates of all roots
// bracketed and refined, or by splitting the line at the roots of the
// derivative and refining each monotone piece with a sign change: Newton
// steps kept inside the bracket, bisection otherwise), and Newton's
// iteration.
#include "outside/hulvane/hv_roots.h"

#include <cfloat>
#include <cmath>
#include <complex>

#include "outside/varsell/vs_roots.h"

namespace {

constexpr int kMaxDegree = 32;
constexpr double kTouchRel = 1e-13;
constexpr int kMaxBisections = 2200;
constexpr double kSplitMax = 1e-3;
constexpr double kNewtonSlack = 0.9; // room for the rounding of the coefficients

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
                if ((f < 0.0) == (r.flo < 0.0))
                    r.lo = x;
                else
                    r.hi = x;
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

// Real roots of the monic polynomial c (degree k >= 1) in [lo, hi],
// ascending, each once.
int real_roots(const double *c, int k, double lo, double hi, double *out) {
    if (k == 1) {
        out[0] = -c[1];
        return out[0] >= lo && out[0] <= hi ? 1 : 0;
    }
    if (k == 2) {
        // The same decisions in closed form: the stationary point -c1/2 is
        // the double root when p nearly vanishes there, else the two roots
        // exist when p is negative there (the cancellation-free pair).
        const double x = -0.5 * c[1];
        const double f = horner(c, 2, x);
        if (std::fabs(f) <= kTouchRel * term_size(c, 2, x)) {
            out[0] = x;
            return x >= lo && x <= hi ? 1 : 0;
        }
        if (f > 0.0) return 0;
        const double q = -0.5 * (c[1] + std::copysign(std::sqrt(c[1] * c[1] - 4.0 * c[2]), c[1]));
        const double r0 = q, r1 = c[2] / q;
        const double two[2] = {std::fmin(r0, r1), std::fmax(r0, r1)};
        int count = 0;
        for (int i = 0; i < 2; ++i)
            if (two[i] >= lo && two[i] <= hi && (count == 0 || two[i] > out[count - 1]))
                out[count++] = two[i];
        return count;
    }
    double deriv[kMaxDegree + 1] = {}; // k written below; zeroed for the compiler's sake
    for (int i = 0; i < k; ++i) deriv[i] = c[i] * (k - i) / k; // monic again
    double crit[kMaxDegree];
    const int nc = real_roots(deriv, k - 1, lo, hi, crit);
    // Break points -B, critical points, B, with the values of p there; a
    // critical point where p nearly vanishes is a multiple root and closes
    // its neighbouring pieces.
    double pts[kMaxDegree + 2], val[kMaxDegree + 2];
    bool touch[kMaxDegree + 2];
    int np = 0;
    pts[np] = lo;
    val[np] = horner(c, k, lo);
    touch[np++] = false;
    for (int i = 0; i < nc; ++i) {
        const double x = std::fmin(std::fmax(crit[i], lo), hi);
        pts[np] = x;
        val[np] = horner(c, k, x);
        touch[np] = std::fabs(val[np]) <= kTouchRel * term_size(c, k, x);
        ++np;
    }
    pts[np] = hi;
    val[np] = horner(c, k, hi);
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
            br[nb] = {pts[i], pts[i + 1], fl, 0.5 * pts[i] + 0.5 * pts[i + 1], 0.0, 0.0};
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

// Newton's inequalities: when every root of the monic c (degree k) is real,
// the means e_i = c_i / binom(k, i) satisfy e_i^2 >= e_(i-1) e_(i+1).  A
// polynomial that fails one has complex roots, and usually few real ones,
// which the cascade finds cheaply.
bool newton_inequalities_hold(const double *c, int k) {
    double binom = k, prev = 1.0, cur = c[1] / k; // binom(k, 1), e_0, e_1
    for (int i = 1; i < k; ++i) {
        binom = binom * (k - i) / (i + 1); // binom(k, i + 1)
        const double next = c[i + 1] / binom;
        if (cur * cur < kNewtonSlack * prev * next) return false;
        prev = cur, cur = next;
    }
    return true;
}

// The stationary point of p near [lo, hi] (the estimates of a multiple
// root): Newton's iteration on p' from the middle, kept within the span of
// the estimates around them; the middle when it leaves it.
double stationary_point(const double *c, int k, double lo, double hi) {
    const double mid = 0.5 * lo + 0.5 * hi, span = hi - lo;
    double x = mid;
    for (int it = 0; it < 16; ++it) {
        double f = c[0], d1 = 0.0, d2 = 0.0; // p, p' and p'' / 2
        for (int i = 1; i <= k; ++i) {
            d2 = d2 * x + d1;
            d1 = d1 * x + f;
            f = f * x + c[i];
        }
        if (d2 == 0.0) break;
        const double step = d1 / (2.0 * d2);
        const double next = x - step;
        if (!(std::fabs(next - mid) <= span)) return mid;
        x = next;
        if (std::fabs(step) <= 2.0 * DBL_EPSILON * std::fabs(x)) break;
    }
    return x;
}

// The roots given by a group of estimates (ascending: real estimates and
// the real parts of pairs near the axis) that lie closer together than the
// sign of p can tell apart: each estimate where p is within the touching
// bound is a root (for a pair: a touching root).  A run of neighbours
// standing for j roots (a pair for two), with p within the bound of its rounding error at each
// midpoint (no sign to be told there), is one multiple root when it spans
// less than 100 eps^(1/j) (relative, at most 1e-3): the eigenvalues split
// a root of multiplicity j by about eps^(1/j).  It is reported once, at the
// stationary point of p in the run.  -1 when an estimate misses the touching bound (the
// caller then searches the group's interval by the cascade).
int group_roots(const double *c, int k, const double *cand, const bool *sure, int first, int last,
                double *part) {
    auto small = [c, k](double x, double rel) {
        return std::fabs(horner(c, k, x)) <= rel * term_size(c, k, x);
    };
    const double noise = 2.0 * k * DBL_EPSILON;
    int np = 0;
    int i = first;
    while (i < last) {
        if (!small(cand[i], kTouchRel)) return -1;
        int end = i + 1; // the run [i, end)
        while (end < last &&
               cand[end] - cand[i] <= kSplitMax * std::fmax(1.0, std::fabs(cand[i])) &&
               small(cand[end], kTouchRel) && small(0.5 * cand[end - 1] + 0.5 * cand[end], noise))
            ++end;
        int j = 0; // the roots in the run: a pair stands for two
        for (int q = i; q < end; ++q) j += sure[q] ? 1 : 2;
        const double span = cand[end - 1] - cand[i];
        if (end - i >= 2 && span <= std::fmin(kSplitMax, 100.0 * std::pow(DBL_EPSILON, 1.0 / j)) *
                                        std::fmax(1.0, std::fabs(cand[i]))) {
            const double mid = stationary_point(c, k, cand[i], cand[end - 1]);
            if (np == 0 || mid > part[np - 1]) part[np++] = mid;
            i = end;
            continue;
        }
        if (np == 0 || cand[i] > part[np - 1]) part[np++] = cand[i];
        ++i;
    }
    return np;
}

// Real roots of the monic polynomial c (degree k >= 3) from estimates of
// all its complex roots (BSrpoly: closed form or eigenvalues of the
// companion matrix, polished): the real estimates, and the real parts of
// the pairs whose inclusion disc k (|p(z)| + e(z)) / |p'(z)| (e the bound of
// the rounding error of p(z)) reaches the real axis, are candidates.
// Candidates are grouped where the sign of p between them is not certain
// (p at the midpoint within a thousand times its rounding bound).  An
// interval between certain signs holding one real candidate and a sign
// change holds one simple root: the polished estimate (refined in the
// bracket should it lie outside); every other group gives its roots by the
// touching test (group_roots), or where an estimate fails it, by the
// derivative cascade restricted to the group's interval.
// False when the estimates are not available (the caller then runs the
// cascade on the whole line).
bool real_roots_from_estimates(const double *c, int k, double *out, int *count) {
    double low[kMaxDegree + 1], re[kMaxDegree], im[kMaxDegree];
    for (int i = 0; i <= k; ++i) low[i] = c[k - i];
    bs_long vrc = RC_OK;
    bs_short deg = static_cast<bs_short>(k);
    if (!BSrpoly(&vrc, low, &deg, re, im) || deg != k) return false;
    const double noise = 2.0 * k * DBL_EPSILON;
    // Beyond twice the largest modulus of the estimates p has the sign of
    // its leading terms (Fujiwara's bound is not needed, nor its powers).
    double bound = 0.0;
    for (int j = 0; j < k; ++j) bound = std::fmax(bound, std::fabs(re[j]) + std::fabs(im[j]));
    bound = 1.0 + 2.0 * bound;
    double cand[kMaxDegree];
    bool sure[kMaxDegree];
    int nc = 0;
    for (int j = 0; j < k; ++j) {
        if (im[j] == 0.0) {
            cand[nc] = re[j], sure[nc++] = true;
            continue;
        }
        if (im[j] < 0.0) continue; // the pair is taken at its upper root
        const std::complex<double> z(re[j], im[j]);
        std::complex<double> f = c[0], df = 0.0;
        double e = std::fabs(c[0]);
        for (int i = 1; i <= k; ++i) {
            df = df * z + f;
            f = f * z + c[i];
            e = e * std::abs(z) + std::fabs(c[i]);
        }
        const double radius = k * (std::abs(f) + noise * e) / std::abs(df);
        if (!(radius < im[j])) cand[nc] = re[j], sure[nc++] = false;
    }
    // The candidates are in ascending order: BSrpoly orders its roots by
    // real part.
    // Group ends: a group [first, last] of candidates, separated from the
    // next by a point of certain sign.
    double sep[kMaxDegree + 1], sval[kMaxDegree + 1];
    int gfirst[kMaxDegree + 1];
    int ng = 0;
    sep[0] = -bound, sval[0] = horner(c, k, -bound);
    gfirst[0] = 0;
    ng = 1;
    for (int i = 0; i + 1 < nc; ++i) {
        const double m = 0.5 * cand[i] + 0.5 * cand[i + 1];
        const double v = horner(c, k, m);
        if (cand[i + 1] > cand[i] && std::fabs(v) > 1e3 * noise * term_size(c, k, m)) {
            sep[ng] = m, sval[ng] = v;
            gfirst[ng++] = i + 1;
        }
    }
    sep[ng] = bound, sval[ng] = horner(c, k, bound);
    gfirst[ng] = nc;
    int n = 0;
    Bracket br[kMaxDegree];
    int nb = 0;
    // Brackets first (refined together), then the cascades in their
    // intervals; the results merged in order at the end.
    int kind[kMaxDegree + 1]; // >= 0: bracket index, -2: the estimate, -1: group
    for (int g = 0; g < ng; ++g) {
        const int first = gfirst[g], last = gfirst[g + 1];
        const double fl = sval[g], fr = sval[g + 1];
        const bool change = (fl < 0.0) != (fr < 0.0) && fl != 0.0 && fr != 0.0;
        kind[g] = -1;
        if (last - first == 1 && change && sure[first]) {
            // One simple root: the polished estimate (Newton steps to the
            // least residual) when it lies in its bracket, else refined.
            const double x = cand[first];
            if (x > sep[g] && x < sep[g + 1]) {
                kind[g] = -2;
            } else {
                br[nb] = {sep[g], sep[g + 1], fl, 0.5 * sep[g] + 0.5 * sep[g + 1], 0.0, 0.0};
                kind[g] = nb++;
            }
        }
    }
    refine_all(c, k, br, nb);
    for (int g = 0; g < ng; ++g) {
        double part[kMaxDegree];
        int np = 0;
        if (kind[g] == -2) {
            part[np++] = cand[gfirst[g]];
        } else if (kind[g] >= 0) {
            part[np++] = br[kind[g]].root;
        } else {
            np = group_roots(c, k, cand, sure, gfirst[g], gfirst[g + 1], part);
            if (np < 0) np = real_roots(c, k, sep[g], sep[g + 1], part);
        }
        for (int i = 0; i < np; ++i) {
            if (n > 0 && part[i] <= out[n - 1]) continue; // one report per root
            out[n++] = part[i];
        }
    }
    *count = n;
    return true;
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
    int count = 0;
    // The estimates pay for the cubic (closed form), at high degrees, and
    // between (the quartic included) where the roots are all real (the cascade then costs about
    // k^3 Horner steps); with complex roots at moderate degree the cascade
    // has few brackets.  From degree 12 the estimates are also the more
    // accurate on clustered roots.
    const bool estimates = k == 3 || k >= 12 || (k > 3 && newton_inequalities_hold(monic, k));
    if (!estimates || !real_roots_from_estimates(monic, k, found, &count)) {
        // The bound, made a little wider so no root sits on an end of the line.
        const double bound = 1.0 + 1.0625 * root_bound(monic, k);
        count = real_roots(monic, k, -bound, bound, found);
    }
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
