// Merge of a chain of surfaces with the result's knot vectors normalised
// to [0, 1].
#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_sfmerge.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/operations/surface_merge.h"

extern "C" {

void BSmerge_sfa(bs_long count, const bspline_surface *const *surfaces, bspline_surface **out,
                 bs_long *rc) {
    *rc = RC_OK;
    if (!out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSmerge_sfa");
    }
    BSmergsfnna(count, surfaces, out, rc);
    if (*rc == RC_OK) BSnorkts(rc, &(*out)->u_order, &(*out)->u_num_poles, (*out)->u_knots);
    if (*rc == RC_OK) BSnorkts(rc, &(*out)->v_order, &(*out)->v_num_poles, (*out)->v_knots);
    bs::trace(rc, "BSmerge_sfa");
}

} // extern "C"
