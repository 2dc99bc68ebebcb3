// Helpers shared by the routines of this directory.
#include "quellan/fitting/internal.hpp"

#include "outside/varsell/vs_core.h"

namespace bs {
namespace fit {

// ---- curve records -----------------------------------------------------------

void free_curve(bspline_curve *&cv, bs_long *rc) {
    if (!cv) return;
    bs_long local = RC_OK;
    BSfreecv(&local, cv);
    cv = nullptr;
    if (*rc == RC_OK && local != RC_OK) *rc = local;
}

void free_surface(bspline_surface *&sf, bs_long *rc) {
    if (!sf) return;
    bs_long local = RC_OK;
    BSfreesf(&local, sf);
    sf = nullptr;
    if (*rc == RC_OK && local != RC_OK) *rc = local;
}

void cartesian_pole(const bspline_curve *cv, bs_long i, double *out) {
    const double w = cv->rational && cv->weights ? cv->weights[i] : 1.0;
    for (int c = 0; c < 3; ++c) out[c] = cv->poles[3 * i + c] / w;
}

bool curve_ok(const bspline_curve *cv) {
    return cv && cv->order >= 1 && cv->order <= 64 && cv->num_poles >= cv->order &&
           cv->num_knots == cv->num_poles + cv->order && cv->poles && cv->knots &&
           (!cv->rational || cv->weights);
}

bool surface_ok(const bspline_surface *s) {
    return s && s->poles && s->u_knots && s->v_knots && s->u_order >= 1 && s->v_order >= 1 &&
           s->u_order <= 64 && s->v_order <= 64 && s->u_num_poles >= s->u_order &&
           s->v_num_poles >= s->v_order && s->u_num_knots == s->u_num_poles + s->u_order &&
           s->v_num_knots == s->v_num_poles + s->v_order && (!s->rational || s->weights);
}

} // namespace fit
} // namespace bs
