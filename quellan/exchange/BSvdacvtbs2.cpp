// VDA-FS chain of power-basis segments (each on [0, 1]) to B-spline curves:
// Bezier poles of every segment by the power-to-Bernstein matrix, runs of
// equal segments joined at knots of multiplicity order - 1, then exact knot
// removal.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/exchange/internal.hpp"

extern "C" void BSvdacvtbs2(bs_long num_segments, const double *seg_params, bs_short group,
                            poly_segment *const *segments, bs_long *num_curves,
                            bspline_curve ***curves, bs_long *rc) {
    *rc = RC_OK;
    if (!num_curves || !curves) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSvdacvtbs2");
    }
    *num_curves = 0;
    *curves = nullptr;
    if (num_segments < 1) {
        *rc = num_segments < 0 ? RC_NEGATIVE_COUNT : RC_INVALID;
        return bs::trace(rc, "BSvdacvtbs2");
    }
    *rc = bs::check_params(num_segments, seg_params);
    if (*rc == RC_OK) *rc = bs::check_segments(num_segments, segments);
    if (*rc != RC_OK) return bs::trace(rc, "BSvdacvtbs2");
    bs::chain_to_curves(num_segments, seg_params, group != 0, segments, num_curves, curves, rc);
    bs::trace(rc, "BSvdacvtbs2");
}
