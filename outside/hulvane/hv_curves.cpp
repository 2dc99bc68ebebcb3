// Bezier spans of B-spline curves by varsell's span extraction (blossoms)
// and de Casteljau subdivision of the homogeneous poles; first derivatives
// by varsell's evaluator.
#include "common/bs_records.hpp"
#include "outside/hulvane/hv_curves.h"

#include <cmath>

#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_spans.h"

namespace {

constexpr bs_short kMaxSpanOrder = 16;

} // namespace

bs_short MAbcbezsplit(bs_long *rc, const bspline_curve *curve, const double *t, bspline_curve *span,
                      double *t_next) {
    *rc = MA_SUCCESS;
    if (!bs::curve_record_ok(curve, kMaxSpanOrder, bs::KnotCheck::range) || !span || !span->poles ||
        !span->knots || (curve->rational && !span->weights) || !std::isfinite(*t)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    const bs_long p = curve->order - 1, n = curve->num_poles;
    const double *U = curve->knots;
    if (*t < U[p] || !(*t < U[n])) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    // The search goes to the last of several equal knots, so U[k] < U[k + 1] and the division for
    // s is defined. With p = 2 and knots 0 0 0 1 1 2 2 2, t = 1 passes both ones and gives k = 4,
    // the span [1, 2].
    bs_long k = p;
    while (k + 1 < n && U[k + 1] <= *t) ++k;
    // The caller's pointer is put back after the extraction, so the record keeps its weight array
    // for later calls.
    double *weights = span->weights;
    bs_long local = RC_OK;
    if (!BSextrcvspn(&local, &k, curve, span, nullptr, nullptr)) {
        *rc = MA_OUT_OF_RANGE;
        return FALSE;
    }
    span->weights = weights;
    const double s = (*t - U[k]) / (U[k + 1] - U[k]);
    if (s > 0.0) {
        // Right part of the subdivision at s: Q[j] ends as level p - j at j.
        double *Q = span->poles;
        double *W = curve->rational ? span->weights : nullptr;
        // Ascending i reads entry i + 1 while it still holds the previous level, so no second
        // array is needed. Values 0, 2, 4 at s = 0.5 become 1, 3, 4 and then 2, 3, 4, the right
        // half.
        for (bs_long r = 1; r <= p; ++r)
            for (bs_long i = 0; i <= p - r; ++i) {
                for (int c = 0; c < 3; ++c)
                    Q[3 * i + c] = (1.0 - s) * Q[3 * i + c] + s * Q[3 * (i + 1) + c];
                if (W) W[i] = (1.0 - s) * W[i] + s * W[i + 1];
            }
    }
    // The piece always runs over [0, 1], so its derivatives are t_next - t times those of the
    // curve.
    for (bs_long j = 0; j <= p; ++j) {
        span->knots[j] = 0.0;
        span->knots[p + 1 + j] = 1.0;
    }
    *t_next = U[k + 1];
    return TRUE;
}

bs_short MAbcu1derivative(bs_long *rc, const bspline_curve *curve, const double *t, double *d) {
    *rc = MA_SUCCESS;
    double out[6];
    bs_long local = RC_OK;
    if (!curve || !BScveval(curve, *t, 1, out, &local) || local != RC_OK) {
        *rc = MA_FAILURE;
        return FALSE;
    }
    for (int c = 0; c < 3; ++c) d[c] = out[3 + c];
    return TRUE;
}
