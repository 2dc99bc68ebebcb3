// Values and derivatives of an order-quadruple polynomial by repeated
// synthetic division (the Taylor coefficients at t), times d!.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/basis_spans.h"

namespace {
// Sizes the stack table W; a higher order is refused with RC_UNSUPPORTED before W is filled.
constexpr bs_long kMaxOrder = 16;
}

extern "C" {

bs_short BSpolyeval(bs_long *rc, const bs_long *num_params, const double *params,
                    const bs_long *order, const double *coef, const bs_long *num_deriv,
                    const bs_long *dim, double *points_out, double *weights_out) {
    *rc = RC_OK;
    if (!num_params || !order || !coef || !num_deriv || !dim || *num_params < 0 ||
        (*num_params > 0 && (!params || !points_out)) || *order < 1 || *num_deriv < 0 ||
        (*dim != 3 && *dim != 4) || (*dim == 4 && *num_params > 0 && !weights_out)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSpolyeval");
        return FALSE;
    }
    if (*order > kMaxOrder) {
        *rc = RC_UNSUPPORTED;
        bs::trace(rc, "BSpolyeval");
        return FALSE;
    }
    const bs_long k = *order, nd = *num_deriv, dm = *dim;
    // Each parameter writes its value, then its nd derivatives, so points_out needs 3 * (nd + 1)
    // doubles per parameter. With dim 4 the weights go out separately and the points are not
    // divided by them.
    double *pt = points_out, *wt = weights_out;
    for (bs_long p = 0; p < *num_params; ++p) {
        const double t = params[p];
        double W[kMaxOrder][4];
        // The divisions overwrite W, so each parameter starts from a fresh copy. Rows of coef are
        // four doubles apart even when dim is 3.
        for (bs_long q = 0; q < k; ++q)
            for (int c = 0; c < 4; ++c) W[q][c] = coef[4 * q + c];
        for (bs_long q = k - 2; q >= 0; --q)
            for (bs_long c = 0; c < dm; ++c) W[q][c] += t * W[q + 1][c];
        for (int c = 0; c < 3; ++c) *pt++ = W[0][c];
        if (dm == 4) *wt++ = W[0][3];
        double fact = 1.0;
        for (bs_long d = 1; d <= nd; ++d) {
            fact *= (double)d;
            // Descending q uses the row above already updated; stopping at d keeps finished rows.
            // For 1 + 2t + 3t^2 at t = 2, W goes {1, 2, 3}, {17, 8, 3}, {17, 14, 3}: value 17,
            // derivatives 14 and 3 * 2! = 6.
            for (bs_long q = k - 2; q >= d; --q)
                for (bs_long c = 0; c < dm; ++c) W[q][c] += t * W[q + 1][c];
            // Derivatives beyond the degree vanish.
            for (int c = 0; c < 3; ++c) *pt++ = d < k ? W[d][c] * fact : 0.0;
            if (dm == 4) *wt++ = d < k ? W[d][3] * fact : 0.0;
        }
    }
    return TRUE;
}

} // extern "C"
