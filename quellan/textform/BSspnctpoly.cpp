// Power coefficients of one curve span on its normalised parameter: the
// derivatives at the span start (BSpchcdpoly on the local poles) divided
// by L!.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/basis_spans.h"

namespace {
// Converts the local poles of one knot span to power coefficients: they are copied into a fixed
// table with kMax columns, BSpchcdpoly turns them into derivatives at the span start, and
// factorials scale these on output.
constexpr bs_long kMax = 16;
}

extern "C" {

void BSspnctpoly(const bspline_curve *curve, bs_long span, bs_short *zero_span_out,
                 bs_long *order_out, double *coef_out, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !zero_span_out || !order_out || !coef_out || !curve->poles || !curve->knots ||
        (curve->rational && !curve->weights) || curve->order < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSspnctpoly");
    }
    const bs_short k = curve->order;
    *order_out = k;
    if (k > kMax) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSspnctpoly");
    }
    // Outside this range the span lacks a full set of k poles; order 4 with 7 poles accepts spans
    // 3 to 6.
    if (span < k - 1 || span > curve->num_poles - 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSspnctpoly");
    }
    if (curve->knots[span + 1] - curve->knots[span] < BSparameters[BSTOLPAR_knot_tol]) {
        *zero_span_out = 1;
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BSspnctpoly");
    }
    *zero_span_out = 0;
    const bs_short cols = curve->rational ? 4 : 3;
    double in[kMax * kMax], out[kMax * kMax];
    for (bs_long i = 0; i < k; ++i) {
        // The k poles acting on a span end at index span: order 4, span 5 reads poles 2 to 5.
        const bs_long g = span - k + 1 + i;
        for (int c = 0; c < 3; ++c) in[i * kMax + c] = curve->poles[3 * g + c];
        if (curve->rational) in[i * kMax + 3] = curve->weights[g];
    }
    BSpchcdpoly(0, span, curve->knots, in, k, cols, out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSspnctpoly");
    double f = 1.0;
    for (bs_long L = 0; L < k; ++L) {
        // f holds L!, running 1, 1, 2, 6 for L = 0 to 3.
        if (L > 1) f *= (double)L;
        // The table has one row per coordinate, the output one quadruple per power; without
        // weights the fourth slot stays unwritten.
        for (bs_long c = 0; c < cols; ++c) coef_out[4 * L + c] = out[c * kMax + L] / f;
    }
}

} // extern "C"
