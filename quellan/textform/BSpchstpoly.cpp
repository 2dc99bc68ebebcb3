// Power patch of one surface span: the u derivatives of every column of
// local poles at the span start, then the v derivatives of those, divided
// by a! b!, are the coefficients of u^a v^b on the normalised span.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/basis_spans.h"

namespace {
// Must equal the row stride of BSpchcdpoly, which reads and writes A, B and C.
constexpr bs_long kMax = 16;
}

extern "C" {

// Runs BSpchcdpoly twice for each component, first along u and then along v. The patch has a fixed
// layout of 16 entries per v power with 4 doubles per entry, so the caller's array must follow
// that stride even for low orders.
void BSpchstpoly(const bspline_surface *surface, bs_long u_span, bs_long v_span,
                 bs_short *zero_span_out, bs_long *u_order_out, bs_long *v_order_out, double *patch,
                 bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !zero_span_out || !u_order_out || !v_order_out || !patch || !surface->poles ||
        !surface->u_knots || !surface->v_knots || (surface->rational && !surface->weights)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpchstpoly");
    }
    const bs_short uo = surface->u_order, vo = surface->v_order;
    *u_order_out = uo;
    *v_order_out = vo;
    if (uo > kMax || vo > kMax) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSpchstpoly");
    }
    double tol = 0.0;
    BSsfkttol2(uo, vo, surface->u_knots, surface->v_knots, surface->u_num_poles,
               surface->v_num_poles, surface->poles, surface->weights, &tol, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpchstpoly");
    // Spans are knot indices from order - 1 to the pole count less 1. For order 4 and 7 poles that
    // is 3 to 6.
    if (u_span < uo - 1 || u_span > surface->u_num_poles - 1 || v_span < vo - 1 ||
        v_span > surface->v_num_poles - 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpchstpoly");
    }
    // An empty span is reported twice, by the flag and by RC_ZERO_LENGTH. The orders are already
    // set by then, but the patch is not written.
    if (surface->u_knots[u_span + 1] - surface->u_knots[u_span] < tol ||
        surface->v_knots[v_span + 1] - surface->v_knots[v_span] < tol) {
        *zero_span_out = 1;
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BSpchstpoly");
    }
    *zero_span_out = 0;
    const bs_long nu = surface->u_num_poles;
    double A[kMax * kMax], B[kMax * kMax], C[kMax * kMax];
    // Weights pass through as a fourth component, and the poles are used as stored, without
    // division.
    const int comps = surface->rational ? 4 : 3;
    for (int c = 0; c < comps; ++c) {
        for (bs_long i = 0; i < uo; ++i)
            for (bs_long j = 0; j < vo; ++j) {
                // Picks the poles that act on this span: with uo = 4 and u_span = 5, u indices 2
                // to 5.
                const bs_long q = (v_span - vo + 1 + j) * nu + (u_span - uo + 1 + i);
                A[i * kMax + j] = c < 3 ? surface->poles[3 * q + c] : surface->weights[q];
            }
        // B comes out with v poles as rows, ready for the v pass, which turns it back so that C
        // has the u power as row. Mode 0 is needed first because mode 1 divides by both factorials
        // at once.
        BSpchcdpoly(0, u_span, surface->u_knots, A, uo, vo, B, rc);
        if (*rc == RC_OK) BSpchcdpoly(1, v_span, surface->v_knots, B, vo, uo, C, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSpchstpoly");
        // The v power selects the row here: component 3 of u^1 v^2 lands at (2 * 16 + 1) * 4 + 3 =
        // 135.
        for (bs_long a = 0; a < uo; ++a)
            for (bs_long b = 0; b < vo; ++b) patch[((b * kMax) + a) * 4 + c] = C[a * kMax + b];
    }
    // The loop above fills three components for a non-rational surface, so the fourth slot is
    // cleared here instead of being left unset.
    if (!surface->rational)
        for (bs_long a = 0; a < uo; ++a)
            for (bs_long b = 0; b < vo; ++b) patch[((b * kMax) + a) * 4 + 3] = 0.0;
}

} // extern "C"
