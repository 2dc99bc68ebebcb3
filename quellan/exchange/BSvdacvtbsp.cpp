// VDA-FS chain to B-spline curves with runs of equal segments always
// joined.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/exchange/power_forms.h"

extern "C" void BSvdacvtbsp(bs_long num_segments, const double *seg_params,
                            poly_segment *const *segments, bs_long *num_curves,
                            bspline_curve ***curves, bs_long *rc) {
    *rc = RC_OK;
    BSvdacvtbs2(num_segments, seg_params, 1, segments, num_curves, curves, rc);
    bs::trace(rc, "BSvdacvtbsp");
}
