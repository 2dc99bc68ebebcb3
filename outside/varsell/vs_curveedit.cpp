// Curve editing helpers: stable tag sort, nearest point (sampling and
// Newton through BSprptoncv), splitting by two piece extractions, break
// knots from the multiplicities, one-sided derivatives by span evaluation
// of the homogeneous poles and the Leibniz rule for the quotient, polylines,
// knot insertion to a multiplicity and linear reparametrisation.
#include "common/bs_records.hpp"
#include "common/bs_spline.hpp"
#include "outside/varsell/vs_curveedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"

namespace {

// Tests only that the arrays exist. Their capacity can't be checked here, so it remains the
// caller's duty.
bool has_room(const bspline_curve *c, bool rational) {
    return c && c->poles && c->knots && (!rational || c->weights);
}

// Sizes the fixed buffer in BScveval_b, so the argument check there must use the same limit.
constexpr bs_long kMaxOneSided = 8;

} // namespace

extern "C" {

bs_short BStagsort(bs_long *rc, const bs_long *n, const double *keys, bs_long *tags) {
    if (!n || *n < 0 || (*n > 0 && (!keys || !tags))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long i = 0; i < *n; ++i) tags[i] = i;
    // Only the indices move, compared through the keys they point to: keys 3, 1, 3 give tags 1, 0,
    // 2. The keys must contain no NaN, because the sort needs a consistent ordering.
    std::stable_sort(tags, tags + *n, [keys](bs_long a, bs_long b) { return keys[a] < keys[b]; });
    return TRUE;
}

void BSquicksort(bs_long first, bs_long last, double *values) {
    if (!values || last <= first || first < 0) return;
    // The extra 1 turns the inclusive last into the exclusive end that std::sort expects.
    std::sort(values + first, values + last + 1);
}

bs_short BSmdstptcv(const bspline_curve *curve, const double *point, double *t, double *foot,
                    double *dist, bs_long *rc) {
    if (!bs::curve_record_ok(curve, bs::kNoOrderLimit, bs::KnotCheck::range) || !point || !t ||
        !foot || !dist) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_short on = 0;
    // The projection supplies only the parameter. The foot is then evaluated at that parameter and
    // the distance measured from it, so the three outputs agree with each other.
    if (!BSprptoncv(rc, curve, point, t, &on)) return FALSE;
    if (!BScveval(curve, *t, 0, foot, rc)) return FALSE;
    *dist = BSdistptpt(rc, foot, point);
    return TRUE;
}

void BSptcvgen(const double *point, bs_short order, bs_short rational, bspline_curve *out,
               bs_long *rc) {
    if (!point || order < 1 || !has_room(out, rational != 0)) {
        *rc = RC_INVALID;
        return;
    }
    // One Bezier span: order 3 gives 3 poles and knots 0, 0, 0, 1, 1, 1. As every pole is the same
    // point, the curve stays there for each parameter in [0, 1].
    out->order = order;
    out->num_poles = order;
    out->num_knots = 2 * order;
    out->rational = rational ? 1 : 0;
    for (bs_short i = 0; i < order; ++i) {
        for (int c = 0; c < 3; ++c) out->poles[3 * i + c] = point[c];
        out->knots[i] = 0.0;
        out->knots[order + i] = 1.0;
        if (rational) out->weights[i] = 1.0;
    }
    bs::set_curve_flags(out, 0, 1, 0);
}

bs_short BScvsplit(bs_long *rc, const bspline_curve *curve, const double *t, bspline_curve *first,
                   bspline_curve *second, const bs_short *flag) {
    (void)flag;
    // The record check comes first because the later terms read curve->rational. Both outputs are
    // tested before either is written.
    if (!bs::curve_record_ok(curve, bs::kNoOrderLimit, bs::KnotCheck::range) || !t ||
        !std::isfinite(*t) || !has_room(first, curve->rational) ||
        !has_room(second, curve->rational)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double lo = curve->knots[curve->order - 1], hi = curve->knots[curve->num_poles];
    double tol = 0;
    BScvkttol2(curve->order, curve->knots, curve->num_poles, nullptr, nullptr, &tol, rc);
    // BScvkttol2 reports only through *rc, so the caller must pass in a cleared status; an old
    // code would end the split here.
    if (*rc != RC_OK) return FALSE;
    // A parameter up to tol outside the range is still accepted and is treated as the end it lies
    // next to.
    if (*t < lo - tol || *t > hi + tol) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_short opt = 1;
    double x[3];
    // The difference is signed, so this also catches a *t slightly below lo. On a range [0, 1], *t
    // = 0.4 extracts [0, 0.4] and [0.4, 1], while *t = 0 makes the first part a point curve at the
    // start.
    if (*t - lo < tol) {
        if (!BScveval(curve, lo, 0, x, rc)) return FALSE;
        BSptcvgen(x, curve->order, curve->rational, first, rc);
        if (*rc != RC_OK) return FALSE;
    } else if (!BSactivsplt(rc, curve, &lo, t, first, &opt)) {
        return FALSE;
    }
    // Mirrors the test at the start; by now first is already filled, so a failure here leaves it
    // written.
    if (hi - *t < tol) {
        if (!BScveval(curve, hi, 0, x, rc)) return FALSE;
        BSptcvgen(x, curve->order, curve->rational, second, rc);
        if (*rc != RC_OK) return FALSE;
    } else if (!BSactivsplt(rc, curve, t, &hi, second, &opt)) {
        return FALSE;
    }
    return TRUE;
}

bs_short BSfindmkts(bs_long *rc, const bs_short *order, const bs_long *num_poles,
                    const double *knots, const double *knot_tol, bs_long *count, double *values,
                    bs_long *mults) {
    if (!order || !num_poles || !knots || !knot_tol || !count || !values || !mults || *order < 1 ||
        *num_poles < *order) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long k = *order, n = *num_poles;
    const double lo = knots[k - 1], hi = knots[n], tol = std::fabs(*knot_tol);
    *count = 0;
    // Index k is the first knot after the range start and n - 1 the last before its end, so the
    // scan skips the end knots themselves.
    bs_long i = k;
    while (i < n) {
        const double v = knots[i];
        // A group is measured from its first knot, not from neighbour to neighbour, so close knots
        // can't chain into a long run. The comparison is strict: equal knots are grouped only when
        // tol is positive.
        bs_long j = i + 1;
        while (j < n && knots[j] - v < tol) ++j;
        // Repeats lying within tol of a range end are not interior and are dropped. For order 4
        // with knots 0 four times, 1 three times and 2 four times, the group at 1 has j - i = 3
        // and is reported with multiplicity 3. The max keeps the threshold at 1 for order 1.
        if (v - lo >= tol && hi - v >= tol && j - i >= std::max<bs_long>(1, k - 1)) {
            values[*count] = v;
            mults[*count] = j - i;
            ++*count;
        }
        i = j;
    }
    return TRUE;
}

bs_short BScveval_b(bs_long *rc, const bspline_curve *curve, const double *t, const bs_long *nder,
                    const bs_short *unit, double *left, double *right) {
    if (!bs::curve_record_ok(curve, bs::kNoOrderLimit, bs::KnotCheck::range) || !t ||
        !std::isfinite(*t) || !nder || *nder < 0 || *nder > kMaxOneSided || !unit || !left ||
        !right) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long k = curve->order, n = curve->num_poles, m = *nder;
    try {
        // Four doubles per pole: the coordinates as stored, then the weight, or 1 for a polynomial
        // curve, so both kinds take the same path below.
        vs::Vec<double> h((size_t)(4 * n));
        for (bs_long i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) h[4 * i + c] = curve->poles[3 * i + c];
            h[4 * i + 3] = curve->rational ? curve->weights[i] : 1.0;
        }
        // Left span: the last non-empty span with knots[s] < t; right span: the
        // first non-empty span with knots[s + 1] > t.
        bs_long sl = k - 1, sr = n - 1;
        // The last match wins here, and the downward loop below leaves the lowest match in sr.
        // With order 2, knots 0, 0, 1, 2, 2 and *t = 1, sl = 1 is the span [0, 1] and sr = 2 the
        // span [1, 2]. Strictly inside a span both loops pick the same one.
        for (bs_long s = k - 1; s < n; ++s)
            if (curve->knots[s + 1] > curve->knots[s] && curve->knots[s] < *t) sl = s;
        for (bs_long s = n - 1; s >= k - 1; --s)
            if (curve->knots[s + 1] > curve->knots[s] && curve->knots[s + 1] > *t) sr = s;
        for (int side = 0; side < 2; ++side) {
            double a[4 * (kMaxOneSided + 1)];
            BSevlcvbsp3(4, k, h.data(), curve->knots, side ? sr : sl, m, *t, a, rc);
            if (*rc != RC_OK) return FALSE;
            double *out = side ? right : left;
            // Turns the homogeneous derivatives into those of the curve itself. The left side runs
            // first, so left may already be filled when the right side fails.
            if (!bs::rational_derivatives(a, (int)m, out)) {
                *rc = RC_WEIGHT_TOO_SMALL;
                return FALSE;
            }
            // Each derivative is scaled by its own length, which keeps directions but loses
            // magnitudes. Entry 0 is the point and is left alone.
            if (*unit)
                for (bs_long j = 1; j <= m; ++j) {
                    double *d = out + 3 * j;
                    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    if (len > 0)
                        for (int c = 0; c < 3; ++c) d[c] /= len;
                }
        }
        return TRUE;
    } catch (const std::bad_alloc &) {
        *rc = RC_NO_SCRATCH;
        return FALSE;
    }
}

bs_short BSlininter(bs_long *rc, const bs_long *n, const double *points, bspline_curve *out,
                    bs_short *aux) {
    (void)aux;
    if (!n || *n < 2 || !points || !has_room(out, false)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bs_long m = *n;
    // memcpy requires that points and out->poles do not overlap.
    std::memcpy(out->poles, points, sizeof(double) * 3 * (size_t)m);
    out->knots[0] = out->knots[1] = 0.0;
    // Knots are spaced by index, not by chord length: four points give 0, 0, 1/3, 2/3, 1, 1. With
    // two points the loop does not run.
    for (bs_long i = 1; i < m - 1; ++i) out->knots[i + 1] = double(i) / double(m - 1);
    out->knots[m] = out->knots[m + 1] = 1.0;
    out->order = 2;
    out->periodic = 0;
    out->non_uniform = 0;
    out->num_poles = m;
    out->num_knots = m + 2;
    out->rational = 0;
    out->num_boundaries = 0;
    bs_short planar = 0;
    // Comes after the record is filled, so a failure leaves poles and knots in place but the
    // planar and closed flags unset.
    if (!BStst_plan(m, points, nullptr, &planar, nullptr, rc)) return FALSE;
    out->planar = planar;
    out->phy_closed =
        BSdistptpt(rc, points, points + 3 * (m - 1)) <= BSparameters[BSTOLPAR_dist_tol] ? 1 : 0;
    return TRUE;
}

bs_short BSadd_kt(bs_long *rc, bspline_curve *curve, const double *knot,
                  const bs_long *multiplicity) {
    if (!bs::curve_record_ok(curve, bs::kNoOrderLimit, bs::KnotCheck::range) || !knot ||
        !multiplicity || !std::isfinite(*knot)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double tol = BSparameters[BSTOLPAR_knot_tol];
    bs_long have = 0;
    // All knots within tolerance count, including copies that differ slightly from *knot.
    for (bs_long i = 0; i < curve->num_knots; ++i)
        if (std::fabs(curve->knots[i] - *knot) < tol) ++have;
    // The cap of order - 1 stops short of a multiplicity at which the curve could break apart. For
    // order 4, a request of 5 with one knot present adds min(5, 3) - 1 = 2.
    const bs_long add = std::min<bs_long>(*multiplicity, curve->order - 1) - have;
    // A knot that already has enough copies is a success, and the curve is unchanged.
    if (add <= 0) return TRUE;
    return BSadd_kt2(rc, curve, knot, &add);
}

void BSofrparcv(bspline_curve *curve, double t0, double t1, bs_long *rc) {
    if (!bs::curve_record_ok(curve, bs::kNoOrderLimit, bs::KnotCheck::range) ||
        !std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1)) {
        *rc = RC_INVALID;
        return;
    }
    const double a = curve->knots[curve->order - 1], b = curve->knots[curve->num_poles];
    // The division relies on the range check above having found a non-empty range.
    const double f = (t1 - t0) / (b - a);
    for (bs_long i = 0; i < curve->num_knots; ++i) {
        const double u = curve->knots[i];
        // Knots equal to an end are assigned t0 or t1 directly, so rounding can't split repeated
        // end knots or miss the limits. Mapping 0, 0, 1, 2, 2 to [10, 20] has f = 5 and sends 1 to
        // 15. Knots outside the range are carried along by the same factor.
        curve->knots[i] = u == a ? t0 : u == b ? t1 : t0 + (u - a) * f;
    }
}

} // extern "C"
