// Re-orientation of a surface: the parameters of the given point decide
// which directions are reversed so that its corner becomes (u start,
// v start).
#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_sfedit.h"
#include "outside/varsell/vs_sfpoints.h"
#include "quellan/operations/surface_edits.h"

extern "C" {

bs_short BSdirectsf(bs_long *rc, bspline_surface *surface, const double *point) {
    *rc = RC_OK;
    if (!surface || !point || !surface->u_knots || !surface->v_knots || !bs::finite3(point)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSdirectsf");
        return FALSE;
    }
    double u = 0, v = 0;
    bs_short on = 0;
    bs_short result = BSprptonsf(rc, surface, point, &u, &v, &on);
    if (result) {
        const double um =
            0.5 * (surface->u_knots[surface->u_order - 1] + surface->u_knots[surface->u_num_poles]);
        const double vm =
            0.5 * (surface->v_knots[surface->v_order - 1] + surface->v_knots[surface->v_num_poles]);
        if (u > um && v > vm)
            result = BSrevsf_uv(rc, surface);
        else if (u > um)
            result = BSrevsf_u(rc, surface);
        else if (v > vm)
            result = BSrevsf_v(rc, surface);
    }
    if (!result && *rc == RC_OK) *rc = RC_FAILED;
    bs::trace(rc, "BSdirectsf");
    return result;
}

} // extern "C"
