// Spans of a surface longer than its knot tolerance.
#include "common/bs_records.hpp"
#include "outside/varsell/vs_patches.h"

#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"

extern "C" {

// Collects, separately in u and v, the start-knot indices of spans longer than one tolerance that
// BSsfkttol2 computes for the whole surface.
bs_short BSsfndegspn(const bspline_surface *surface, bs_long *nu, bs_long *nv, bs_long *u_spans,
                     bs_long *v_spans, bs_long *rc) {
    if (!bs::surface_record_ok(surface, 64, bs::KnotCheck::none) || !nu || !nv || !u_spans ||
        !v_spans) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double tk = 0.0;
    BSsfkttol2(surface->u_order, surface->v_order, surface->u_knots, surface->v_knots,
               surface->u_num_poles, surface->v_num_poles, surface->poles, surface->weights, &tk,
               rc);
    // Success never sets *rc here, so callers must pass RC_OK; an old error can end the call
    // before the counts are written.
    if (*rc != RC_OK) return FALSE;
    *nu = *nv = 0;
    // Order 4, six poles, knots 0,0,0,0,1,1,2,2,2,2: s runs 3 to 5, and a small tolerance keeps 3
    // and 5.
    for (bs_long s = surface->u_order - 1; s < surface->u_num_poles; ++s)
        if (surface->u_knots[s + 1] - surface->u_knots[s] > tk) u_spans[(*nu)++] = s;
    for (bs_long s = surface->v_order - 1; s < surface->v_num_poles; ++s)
        if (surface->v_knots[s + 1] - surface->v_knots[s] > tk) v_spans[(*nv)++] = s;
    return TRUE;
}

} // extern "C"
