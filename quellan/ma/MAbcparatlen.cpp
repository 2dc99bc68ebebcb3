// Parameter of a B-spline curve at a given length from its start, span by
// span: each Bezier span is measured until the running length reaches the
// target, and the parameter inside that span is found by the Bezier inverse.
#include <cmath>

#include "outside/hulvane/hv_curves.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_arclength.h"

using namespace bs;

namespace {

constexpr bs_short kMaxSpanOrder = 16;

} // namespace

bs_short MAbcparatlen(bs_long *rc, const bspline_curve *curve, const double *tol,
                      const bs_long *panel_bound, const double *length, double *t) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    const bool usable = curve && curve->poles && curve->knots && curve->order >= 1 &&
                        curve->num_poles >= curve->order &&
                        curve->num_knots == curve->num_poles + curve->order &&
                        (!curve->rational || curve->weights);
    if (!usable || !tol || !panel_bound || !length || !t || !ma_finite(*length) ||
        !ma_finite(*tol)) {
        *rc = MA_OUT_OF_RANGE;
        if (t && usable) *t = curve->knots[curve->order - 1];
        return ma_exit(rc, "MAbcparatlen", FALSE);
    }
    const double start = curve->knots[curve->order - 1], end = curve->knots[curve->num_poles];
    // The span record holds at most 16 poles.
    if (*length < 0.0 || curve->order > kMaxSpanOrder) {
        *t = start;
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbcparatlen", FALSE);
    }
    double poles[3 * kMaxSpanOrder], knots[2 * kMaxSpanOrder], weights[kMaxSpanOrder];
    bspline_curve span{};
    span.poles = poles;
    span.knots = knots;
    span.weights = curve->rational ? weights : nullptr;
    const double L = *length, one = 1.0;
    double ts = start, S = 0.0;
    bool limited = false;
    // At most one pass per knot span, and never past the end.
    for (bs_long k = curve->order - 1; k < curve->num_poles && ts < end; ++k) {
        bs_long local = MA_SUCCESS;
        double tn = 0.0, len = 0.0;
        if (!MAbcbezsplit(&local, curve, &ts, &span, &tn) ||
            !MAbezarclen(&local, &span, tol, panel_bound, &one, &len)) {
            *rc = MA_FAILURE;
            return ma_exit(rc, "MAbcparatlen", FALSE);
        }
        S += len;
        if (S - L >= 0.0 || std::fabs(S - L) < *tol) {
            const double rest = L - (S - len);
            double tp = 0.0;
            if (!MAbezparatlen(&local, &span, tol, panel_bound, &rest, &tp)) {
                *rc = MA_FAILURE;
                return ma_exit(rc, "MAbcparatlen", FALSE);
            }
            if (local == MA_LIMITED) limited = true;
            *t = ts + (tn - ts) * tp;
            if (limited) *rc = MA_LIMITED;
            return TRUE;
        }
        ts = tn;
    }
    *t = end;
    *rc = MA_OUT_OF_RANGE;
    return ma_exit(rc, "MAbcparatlen", FALSE);
}
