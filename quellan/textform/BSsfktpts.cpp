// Surface point grid on the parameter lists of both knot vectors.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "quellan/textform/knot_lists.h"

extern "C" {

// Fills the u parameter list and then the v list from the knot vectors through BSktvals, and
// evaluates the surface over their product grid with BSsfarrev0. Each stage runs only while the
// status is still RC_OK, so after a failed list this routine writes neither the point count nor
// the points.
void BSsfktpts(const bspline_surface *surface, bs_long u_per_span, bs_long v_per_span,
               bs_long *n_u_out, bs_long *n_v_out, double *u_params_out, double *v_params_out,
               bs_long *n_points_out, double *points_out, bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !n_u_out || !n_v_out || !n_points_out || !points_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfktpts");
    }
    BSktvals(surface->u_order, surface->u_num_knots, surface->u_knots, u_per_span, n_u_out,
             u_params_out, rc);
    if (*rc == RC_OK)
        BSktvals(surface->v_order, surface->v_num_knots, surface->v_knots, v_per_span, n_v_out,
                 v_params_out, rc);
    // Each u parameter pairs with each v parameter, so lists of 5 and 4 give 20 points.
    if (*rc == RC_OK) {
        *n_points_out = *n_u_out * *n_v_out;
        bs_long local = RC_OK;
        BSsfarrev0(&local, const_cast<bspline_surface *>(surface), *n_u_out, u_params_out, *n_v_out,
                   v_params_out, points_out);
        *rc = local;
    }
    bs::trace(rc, "BSsfktpts");
}

} // extern "C"
