// Bezier form of spans and patches: every Bezier pole of a span is a
// blossom of its piece at the span ends (the de Boor triangle run back from
// its apex), so patches follow as tensor products of the two directions.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_bezierform.h"
#include "outside/varsell/vs_pieces.h"

#include <cmath>
#include <cstring>

#include "outside/varsell/vs_blossom.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"

namespace {

// W[j * k + l]: weight of local pole l in Bezier pole j of span s.
void span_bezier_weights(bs_long k, const double *t, bs_long s, double *W) {
    // Bezier pole j is the blossom with a taken k - 1 - j times and b taken j times, so for order
    // 4 the argument rows are aaa, aab, abb and bbb. The span must be non-empty: each divisor in
    // blossom_weights is a knot difference that covers [a, b], and the first one is b - a itself.
    const double a = t[s], b = t[s + 1];
    double args[vs::kMaxOrder], tmp[vs::kMaxOrder];
    for (bs_long j = 0; j < k; ++j) {
        for (bs_long l = 0; l < k - 1; ++l) args[l] = l < k - 1 - j ? a : b;
        vs::blossom_weights(k, t, s, args, W + j * k, tmp);
    }
}

// Bezier patch of span pair (su, sv) of src into out's arrays (which may be
// src's own when src is a single patch: the result is built in scratch).
bool patch_to_bezier(const bspline_surface *src, bs_long su, bs_long sv, bspline_surface *out,
                     bs_long *rc) {
    const bs_long ku = src->u_order, kv = src->v_order, nu = src->u_num_poles;
    const double *tu = src->u_knots, *tv = src->v_knots;
    // span_bezier_weights would divide by zero on an empty span. Writing the tests as negated
    // comparisons makes NaN knots fail too. The range of su and sv is left to the callers.
    if (!(tu[su] < tu[su + 1]) || !(tv[sv] < tv[sv + 1])) {
        *rc = RC_INVALID;
        return false;
    }
    try {
        // All scratch is obtained before out is touched, so a refused allocation leaves the record
        // as it was. P holds x, y, z and weight per pole, because each new pole reads old poles
        // that out may share with src.
        vs::Vec<double> Wu((size_t)(ku * ku)), Wv((size_t)(kv * kv)), P((size_t)(4 * ku * kv), 0.0);
        span_bezier_weights(ku, tu, su, Wu.data());
        span_bezier_weights(kv, tv, sv, Wv.data());
        // Only ku by kv poles act on the span pair. With order 4 and su = 5, for instance, they
        // are the columns 2 to 5.
        const bs_long i0 = su - ku + 1, j0 = sv - kv + 1;
        for (bs_long b = 0; b < kv; ++b)
            for (bs_long a = 0; a < ku; ++a) {
                double q[4] = {0.0, 0.0, 0.0, 0.0};
                for (bs_long m = 0; m < kv; ++m) {
                    const double wv = Wv[b * kv + m];
                    // Where the span already has clamped ends most weights are zero, and this
                    // skips a whole row of poles at a time.
                    if (wv == 0.0) continue;
                    for (bs_long l = 0; l < ku; ++l) {
                        const double w = wv * Wu[a * ku + l];
                        // The stride is the source's u pole count, while P and out use ku, the row
                        // length of the patch.
                        const size_t idx = (size_t)(j0 + m) * nu + (size_t)(i0 + l);
                        for (int c = 0; c < 3; ++c) q[c] += w * src->poles[3 * idx + c];
                        if (src->rational) q[3] += w * src->weights[idx];
                    }
                }
                for (int c = 0; c < 4; ++c) P[4 * (b * ku + a) + c] = q[c];
            }
        // The span ends and the rational flag are read before the record is written, since out may
        // be src and its knots are then replaced below.
        const double ua = tu[su], ub = tu[su + 1], va = tv[sv], vb = tv[sv + 1];
        const bs_short rational = src->rational;
        for (bs_long q = 0; q < ku * kv; ++q) {
            for (int c = 0; c < 3; ++c) out->poles[3 * q + c] = P[4 * q + c];
            if (rational) out->weights[q] = P[4 * q + 3];
        }
        for (bs_long j = 0; j < ku; ++j) out->u_knots[j] = ua, out->u_knots[ku + j] = ub;
        for (bs_long j = 0; j < kv; ++j) out->v_knots[j] = va, out->v_knots[kv + j] = vb;
        out->u_order = (bs_short)ku;
        out->v_order = (bs_short)kv;
        out->u_num_poles = ku;
        out->v_num_poles = kv;
        out->u_num_knots = 2 * ku;
        out->v_num_knots = 2 * kv;
        out->rational = rational ? 1 : 0;
        out->u_periodic = out->v_periodic = 0;
        out->u_non_uniform = out->v_non_uniform = 0;
        return true;
    } catch (...) {
        *rc = RC_NO_SCRATCH;
        return false;
    }
}

} // namespace

extern "C" {

// The index limits keep every access inside the arrays: the first local pole, span - order + 1, is
// at least 0, and the knot at span + 1 is at most knot num_poles. With order 4 and 7 poles the
// spans 3 to 6 are accepted. An empty span in that range is turned down later, by patch_to_bezier.
bs_short BSextrsfpch(bs_long *rc, const bs_long *u_span, const bs_long *v_span,
                     const bspline_surface *surface, bspline_surface *out, const bs_short *,
                     const bs_short *) {
    if (!bs::surface_record_ok(surface, vs::kMaxOrder, bs::KnotCheck::none) || !u_span || !v_span ||
        !out || !out->poles || !out->u_knots || !out->v_knots ||
        (surface->rational && !out->weights) || *u_span < surface->u_order - 1 ||
        *u_span > surface->u_num_poles - 1 || *v_span < surface->v_order - 1 ||
        *v_span > surface->v_num_poles - 1) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (!patch_to_bezier(surface, *u_span, *v_span, out, rc)) return FALSE;
    // patch_to_bezier leaves the weight pointer alone for a polynomial surface, so it is cleared
    // here. A caller that attached an array to out must keep its own pointer to it.
    if (!surface->rational) out->weights = nullptr;
    out->planar = surface->planar;
    out->u_phy_closed = out->v_phy_closed = 0;
    out->pos_orient = surface->pos_orient;
    out->on_off = 0;
    // Boundaries of the source are not carried over, so the patch covers its full parameter
    // rectangle.
    out->num_boundaries = 0;
    out->boundaries = nullptr;
    return TRUE;
}

// The record serves as both source and target. This fits because num_poles equals order in each
// direction: the only span is order - 1, and the result needs the same number of poles and knots.
bs_short BSscnvtomkt(bs_long *rc, bspline_surface *surface) {
    if (!bs::surface_record_ok(surface, vs::kMaxOrder, bs::KnotCheck::none) ||
        surface->u_num_poles != surface->u_order || surface->v_num_poles != surface->v_order) {
        *rc = RC_INVALID;
        return FALSE;
    }
    return patch_to_bezier(surface, surface->u_order - 1, surface->v_order - 1, surface, rc)
               ? TRUE
               : FALSE;
}

// Two routes: with more poles than the order, BSactivsplt cuts out the active range and the result
// is copied back; with a single span, the Bezier poles are computed directly from blossom weights.
// The curve's arrays are written only once the new values are complete.
bs_short BScnvtomkt(bs_long *rc, bspline_curve *curve) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::none) ||
        curve->num_poles < curve->order) {
        *rc = RC_INVALID;
        return FALSE;
    }
    if (curve->num_poles > curve->order) {
        // Clamp both ends: the piece over the whole range has as many poles.
        const bs_long n = curve->num_poles, k = curve->order;
        const double lo = curve->knots[k - 1], hi = curve->knots[n];
        if (!(hi > lo)) {
            *rc = RC_INVALID;
            return FALSE;
        }
        // One block serves three arrays with room for n + 2k entries each: 3 doubles per pole,
        // then 1 per weight, then 1 per knot.
        double *block =
            static_cast<double *>(BSdbgsalloc(sizeof(double) * (size_t)(5 * (n + 2 * k))));
        if (!block) {
            *rc = RC_NO_SCRATCH;
            return FALSE;
        }
        bspline_curve piece{};
        piece.poles = block;
        piece.weights = block + 3 * (n + 2 * k);
        piece.knots = block + 4 * (n + 2 * k);
        const bs_short opt = 1;
        // The pole count must match, because the curve's own arrays are only known to hold n poles
        // and n + k knots. A mismatch without a status from BSactivsplt is reported as RC_INVALID
        // below, which relies on *rc being RC_OK on entry.
        const bool ok = BSactivsplt(rc, curve, &lo, &hi, &piece, &opt) && piece.num_poles == n;
        if (ok) {
            std::memcpy(curve->poles, piece.poles, sizeof(double) * 3 * (size_t)n);
            std::memcpy(curve->knots, piece.knots, sizeof(double) * (size_t)(n + k));
            if (curve->rational)
                std::memcpy(curve->weights, piece.weights, sizeof(double) * (size_t)n);
            curve->periodic = 0;
        } else if (*rc == RC_OK) {
            *rc = RC_INVALID;
        }
        BSdbgsfree(block);
        return ok ? TRUE : FALSE;
    }
    const bs_long k = curve->order, s = k - 1;
    double *t = curve->knots;
    if (!(t[s] < t[s + 1])) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // Fixed arrays suffice because the record check is given kMaxOrder as its limit. The new poles
    // wait in P, since every one of them depends on the old poles.
    double W[vs::kMaxOrder * vs::kMaxOrder], P[4 * vs::kMaxOrder];
    span_bezier_weights(k, t, s, W);
    for (bs_long j = 0; j < k; ++j) {
        double q[4] = {0.0, 0.0, 0.0, 0.0};
        for (bs_long l = 0; l < k; ++l) {
            for (int c = 0; c < 3; ++c) q[c] += W[j * k + l] * curve->poles[3 * l + c];
            if (curve->rational) q[3] += W[j * k + l] * curve->weights[l];
        }
        for (int c = 0; c < 4; ++c) P[4 * j + c] = q[c];
    }
    const double a = t[s], b = t[s + 1];
    for (bs_long j = 0; j < k; ++j) {
        for (int c = 0; c < 3; ++c) curve->poles[3 * j + c] = P[4 * j + c];
        if (curve->rational) curve->weights[j] = P[4 * j + 3];
        t[j] = a;
        t[k + j] = b;
    }
    curve->num_knots = 2 * k;
    curve->periodic = 0;
    curve->non_uniform = 0;
    return TRUE;
}

// Each span longer than the tolerance becomes one Bezier piece, appended to out. The arrays of out
// must be separate from the curve's, because later spans still read the curve after earlier pieces
// are written. Order 1 is refused, as its pieces would have no shared end pole.
void BScvincktm(const bspline_curve *curve, bspline_curve *out, bs_long *rc) {
    if (!bs::curve_record_ok(curve, vs::kMaxOrder, bs::KnotCheck::none) || curve->order < 2 ||
        !out || !out->poles || !out->knots || (curve->rational && !out->weights) ||
        curve->num_knots != curve->num_poles + curve->order) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long k = curve->order, n = curve->num_poles;
    const double *t = curve->knots;
    double tol = 0.0;
    BScvkttol2(curve->order, t, n, curve->poles, curve->weights, &tol, rc);
    if (*rc != RC_OK) return;
    if (!(t[n] - t[k - 1] > tol)) {
        *rc = RC_INVALID;
        return;
    }
    double W[vs::kMaxOrder * vs::kMaxOrder];
    bs_long pieces = 0, np = 0;
    const bool rational = curve->rational != 0;
    for (bs_long s = k - 1; s < n; ++s) {
        // Spans no longer than the tolerance give no piece, so their knots merge into the
        // neighbouring junction.
        if (!(t[s + 1] - t[s] > tol)) continue;
        span_bezier_weights(k, t, s, W);
        // The first pole of a later piece is the end of the one before.
        for (bs_long j = pieces == 0 ? 0 : 1; j < k; ++j) {
            double q[4] = {0.0, 0.0, 0.0, 0.0};
            const size_t base = (size_t)(s - k + 1);
            for (bs_long l = 0; l < k; ++l) {
                for (int c = 0; c < 3; ++c) q[c] += W[j * k + l] * curve->poles[3 * (base + l) + c];
                if (rational) q[3] += W[j * k + l] * curve->weights[base + l];
            }
            for (int c = 0; c < 3; ++c) out->poles[3 * np + c] = q[c];
            if (rational) out->weights[np] = q[3];
            ++np;
        }
        // Knots: order copies of the start, then order - 1 of each junction.
        const bs_long copies = pieces == 0 ? k : k - 1;
        // For order 4 and three pieces the knot groups start at 0, 4 and 7, and the closing group
        // at 10. That makes 14 knots for 4 + 3 + 3 = 10 poles.
        const bs_long at = pieces == 0 ? 0 : k + (pieces - 1) * (k - 1);
        for (bs_long j = 0; j < copies; ++j) out->knots[at + j] = t[s];
        ++pieces;
    }
    const bs_long at = k + (pieces - 1) * (k - 1);
    for (bs_long j = 0; j < k; ++j) out->knots[at + j] = t[n];
    out->order = (bs_short)k;
    out->num_poles = np;
    out->num_knots = np + k;
    out->rational = curve->rational;
    if (!rational) out->weights = nullptr;
    bs::set_curve_flags(out, (np != k ? 1 : 0), curve->planar, curve->phy_closed);
}

} // extern "C"
