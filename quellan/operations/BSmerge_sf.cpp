// Merge of two surfaces with the result's knot vectors normalised to
// [0, 1].
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_knots.h"
#include "quellan/operations/surface_merge.h"

extern "C" {

void BSmerge_sf(const bspline_surface *A, const bspline_surface *B, bspline_surface *out,
                bs_long *rc) {
    *rc = RC_OK;
    BSmergesfnn(A, B, out, rc);
    if (*rc == RC_OK) BSnorkts(rc, &out->u_order, &out->u_num_poles, out->u_knots);
    if (*rc == RC_OK) BSnorkts(rc, &out->v_order, &out->v_num_poles, out->v_knots);
    bs::trace(rc, "BSmerge_sf");
}

} // extern "C"
