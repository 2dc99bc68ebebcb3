// IGES-style chain (segment k a polynomial in s on [0, L_k]) to B-spline
// curves: every segment is re-expressed on [0, 1] in a scratch copy by the
// affine change s = L_k t (coefficient m times L_k^m), then converted as a
// joined VDA-FS chain.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/exchange/internal.hpp"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BSigscvtbsp(bs_long num_segments, const double *seg_params,
                            poly_segment *const *segments, bs_long *num_curves,
                            bspline_curve ***curves, bs_long *rc) {
    *rc = RC_OK;
    if (!num_curves || !curves) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSigscvtbsp");
    }
    *num_curves = 0;
    *curves = nullptr;
    if (num_segments < 1) {
        *rc = num_segments < 0 ? RC_NEGATIVE_COUNT : RC_INVALID;
        return bs::trace(rc, "BSigscvtbsp");
    }
    *rc = bs::check_params(num_segments, seg_params);
    if (*rc == RC_OK) *rc = bs::check_segments(num_segments, segments);
    if (*rc != RC_OK) return bs::trace(rc, "BSigscvtbsp");
    // Scratch copies: the records, their pointers and one block for all
    // coefficient arrays.
    size_t values = 0;
    for (bs_long s = 0; s < num_segments; ++s)
        values += (size_t)segments[s]->order * (segments[s]->rational ? 4 : 3);
    bs::ScratchArray<poly_segment *> copies((size_t)num_segments, rc);
    bs::ScratchArray<poly_segment> records((size_t)num_segments, rc);
    bs::ScratchArray<double> coef(values, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSigscvtbsp");
    double *next = coef.data();
    for (bs_long s = 0; s < num_segments; ++s) {
        const poly_segment &in = *segments[s];
        poly_segment &out = records[s];
        const bs_long n = in.order;
        const double L = seg_params[s + 1] - seg_params[s];
        out.order = in.order;
        out.rational = in.rational;
        double **dst[4] = {&out.coef_x, &out.coef_y, &out.coef_z, &out.coef_w};
        const double *src[4] = {in.coef_x, in.coef_y, in.coef_z, in.coef_w};
        out.coef_w = nullptr;
        for (int c = 0; c < (in.rational ? 4 : 3); ++c) {
            *dst[c] = next;
            next += n;
            BSlimcanab1(n - 1, src[c], 0.0, 1.0, 0.0, L, *dst[c]);
        }
        copies[s] = &out;
    }
    bs::chain_to_curves(num_segments, seg_params, true, copies.data(), num_curves, curves, rc);
    bs::trace(rc, "BSigscvtbsp");
}
