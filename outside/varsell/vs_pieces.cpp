// Pieces of curves by Boehm knot insertion on homogeneous poles: each end
// parameter is inserted until it has full multiplicity (order), which cuts
// the curve there; the poles between the cuts form the piece.  The nearest
// point on a curve is found by sampling every span and a few Newton steps on
// C'(t) . (C(t) - P) = 0.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_pieces.h"

#include <cmath>
#include <cstring>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

namespace {

constexpr int kSamplesPerSpan = 16;
constexpr int kNewtonSteps = 30;

// Inserts t into the homogeneous curve (h: 4 doubles per pole) until its
// multiplicity is p + 1.  n poles, knots u (n + p + 1 of them); both arrays
// have room for p + 1 more entries.  A knot within knot_tol of t is used in
// its place: for the start of a piece (toward_high) the highest such knot,
// for its end the lowest, so that the piece never takes in a knot that lies
// outside the two parameters.  Returns the value inserted.
double insert_full(double *h, double *u, bs_long &n, int p, double t, bool toward_high) {
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    bool snapped = false;
    double at = t;
    for (bs_long i = 0; i < n + p + 1; ++i)
        if (std::fabs(u[i] - t) <= tol && (!snapped || (toward_high ? u[i] > at : u[i] < at))) {
            at = u[i];
            snapped = true;
        }
    t = at;
    int s = 0;
    for (bs_long i = 0; i < n + p + 1; ++i) s += u[i] == t ? 1 : 0;
    for (; s < p + 1; ++s) {
        // k: the last index with u[k] <= t, kept inside the pole range.
        bs_long k = p;
        while (k + 1 < n && u[k + 1] <= t) ++k;
        for (bs_long i = n; i > k; --i)
            for (int c = 0; c < 4; ++c) h[4 * i + c] = h[4 * (i - 1) + c];
        for (bs_long i = k; i >= k - p + 1 && i >= 1; --i) {
            const double den = u[i + p] - u[i];
            const double a = den > 0 ? (t - u[i]) / den : 0.0;
            for (int c = 0; c < 4; ++c)
                h[4 * i + c] = a * h[4 * i + c] + (1 - a) * h[4 * (i - 1) + c];
        }
        for (bs_long i = n + p + 1; i > k + 1; --i) u[i] = u[i - 1];
        u[k + 1] = t;
        ++n;
    }
    return t;
}

} // namespace

extern "C" {

bs_short BSactivsplt(bs_long *rc, const bspline_curve *cv, const double *t0p, const double *t1p,
                     bspline_curve *out, const bs_short *option) {
    if (!bs::curve_record_ok(cv, bs::kNoOrderLimit, bs::KnotCheck::range) || !t0p || !t1p || !out ||
        !out->poles || !out->knots || (cv->rational && !out->weights) || !std::isfinite(*t0p) ||
        !std::isfinite(*t1p)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const int p = cv->order - 1;
    const double lo = cv->knots[p], hi = cv->knots[cv->num_poles];
    const double t0 = std::fmax(lo, *t0p), t1 = std::fmin(hi, *t1p);
    if (!(t0 < t1)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long cap = cv->num_poles + 2 * (p + 1);
    double *h = static_cast<double *>(BSdbgsalloc(sizeof(double) * 4 * (size_t)cap));
    double *u = static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)(cap + p + 1)));
    if (!h || !u) {
        BSdbgsfree(h);
        BSdbgsfree(u);
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
    bs_long n = cv->num_poles;
    for (bs_long i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) h[4 * i + c] = cv->poles[3 * i + c];
        h[4 * i + 3] = cv->rational ? cv->weights[i] : 1.0;
    }
    std::memcpy(u, cv->knots, sizeof(double) * (size_t)cv->num_knots);
    const double c0 = insert_full(h, u, n, p, t0, true);
    const double c1 = insert_full(h, u, n, p, t1, false);
    if (!(c0 < c1)) {
        BSdbgsfree(u);
        BSdbgsfree(h);
        *rc = RC_INVALID;
        return FALSE;
    }
    // The piece: the last p + 1 copies of c0 up to the first p + 1 copies of
    // c1, so it holds order poles more than the knots strictly between.
    bs_long a = 0, b = 0;
    while (u[a] <= c0) ++a;
    a -= p + 1;
    while (u[b] < c1) ++b;
    const bs_long m = b - a; // poles of the piece
    for (bs_long i = 0; i < m; ++i) {
        for (int c = 0; c < 3; ++c) out->poles[3 * i + c] = h[4 * (a + i) + c];
        if (cv->rational) out->weights[i] = h[4 * (a + i) + 3];
    }
    for (bs_long i = 0; i < m + p + 1; ++i) out->knots[i] = u[a + i];
    out->order = cv->order;
    bs::set_curve_flags(out, cv->non_uniform, cv->planar, 0);
    out->num_poles = m;
    out->num_knots = m + p + 1;
    out->rational = cv->rational;
    BSdbgsfree(u);
    BSdbgsfree(h);
    (void)option;
    return TRUE;
}

bs_short BSprptoncv(bs_long *rc, const bspline_curve *cv, const double *point, double *param,
                    bs_short *on) {
    if (!bs::curve_record_ok(cv, bs::kNoOrderLimit, bs::KnotCheck::range) || !point || !param ||
        !on) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const int p = cv->order - 1;
    double best_t = cv->knots[p], best_d = INFINITY, x[9];
    for (bs_long s = p; s < cv->num_poles; ++s) {
        const double a = cv->knots[s], b = cv->knots[s + 1];
        if (!(b > a)) continue;
        for (int i = 0; i <= kSamplesPerSpan; ++i) {
            const double t = a + (b - a) * i / kSamplesPerSpan;
            if (!BScveval(cv, t, 0, x, rc)) return FALSE;
            const double d = std::hypot(x[0] - point[0], x[1] - point[1], x[2] - point[2]);
            if (d < best_d) best_d = d, best_t = t;
        }
    }
    const double lo = cv->knots[p], hi = cv->knots[cv->num_poles];
    double t = best_t;
    for (int it = 0; it < kNewtonSteps; ++it) {
        if (!BScveval(cv, t, 2, x, rc)) return FALSE;
        const double d[3] = {x[0] - point[0], x[1] - point[1], x[2] - point[2]};
        const double g = d[0] * x[3] + d[1] * x[4] + d[2] * x[5];
        const double gp =
            x[3] * x[3] + x[4] * x[4] + x[5] * x[5] + d[0] * x[6] + d[1] * x[7] + d[2] * x[8];
        if (!(gp > 0)) break;
        double tn = t - g / gp;
        tn = std::fmin(hi, std::fmax(lo, tn));
        const bool done = std::fabs(tn - t) <= 1e-15 * (1 + std::fabs(t));
        t = tn;
        if (done) break;
    }
    if (!BScveval(cv, t, 0, x, rc)) return FALSE;
    const double d = std::hypot(x[0] - point[0], x[1] - point[1], x[2] - point[2]);
    if (d > best_d) t = best_t; // Newton left the basin: keep the sample
    *param = t;
    *on = std::fmin(d, best_d) <= BSparameters[BSTOLPAR_dist_tol] ? 1 : 0;
    return TRUE;
}

bs_short BSaxeslen(bs_long *rc, const bs_long *kind, const bspline_curve *cv, const double *normal,
                   double *a1s, double *a1e, double *a2s, double *a2e, double *len1, double *len2) {
    if (!kind || *kind != CONIC_ELLIPSE ||
        !bs::curve_record_ok(cv, bs::kNoOrderLimit, bs::KnotCheck::range) || cv->order != 3 ||
        !cv->rational || !normal || !a1s || !a1e || !a2s || !a2e || !len1 || !len2 ||
        (cv->num_poles > 3 && cv->knots[3] != cv->knots[4])) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double q[9];
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c) q[3 * j + c] = cv->poles[3 * j + c] / cv->weights[j];
    bs_long k = 0;
    double centre[3], s1 = 0, s2 = 0, pts[18];
    if (!BScncprop(rc, normal, q, q + 3, q + 6, cv->weights, cv->weights + 1, cv->weights + 2, &k,
                   centre, &s1, &s2, pts))
        return FALSE;
    if (k != CONIC_ELLIPSE && k != CONIC_CIRCLE) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (int c = 0; c < 3; ++c) {
        a1s[c] = pts[9 + c], a1e[c] = pts[6 + c];
        a2s[c] = pts[15 + c], a2e[c] = pts[12 + c];
    }
    *len1 = 2 * s1;
    *len2 = 2 * s2;
    return TRUE;
}

} // extern "C"
