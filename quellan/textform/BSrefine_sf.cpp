// A surface refined in place in one direction to a target knot vector: the
// outer start knots are moved, every interior run of the target is reached
// by raising that value's multiplicity, then the outer end knots are moved.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_knots.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_lists.h"

extern "C" {

void BSrefine_sf(bspline_surface *surface, bs_short direction, bs_long target_num_knots,
                 const double *target_knots, bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !target_knots || !surface->u_knots || !surface->v_knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrefine_sf");
    }
    const bool in_u = direction == 1;
    const bs_long k = in_u ? surface->u_order : surface->v_order;
    if (target_num_knots < 2 * k) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrefine_sf");
    }
    double tol = 0.0;
    BSsfkttol2(surface->u_order, surface->v_order, surface->u_knots, surface->v_knots,
               surface->u_num_poles, surface->v_num_poles, surface->poles, surface->weights, &tol,
               rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSrefine_sf");
    const double *t = target_knots;
    auto knots = [&]() { return in_u ? surface->u_knots : surface->v_knots; };
    auto poles = [&]() { return in_u ? surface->u_num_poles : surface->v_num_poles; };
    auto move = [&](bs_long i) {
        return in_u ? BSadd_uekt(rc, surface, &t[i], &i) : BSadd_vekt(rc, surface, &t[i], &i);
    };
    for (bs_long i = k - 2; i >= 1; --i)
        if (knots()[i] < t[i] && !move(i)) return bs::trace(rc, "BSrefine_sf");
    knots()[0] = t[0];
    for (bs_long i = k; i < target_num_knots - k; ++i) {
        bs_long m = 1;
        while (i + 1 < target_num_knots - k && std::fabs(t[i] - t[i + 1]) < tol) {
            ++m;
            ++i;
        }
        const bool ok =
            in_u ? BSadd_ukt(rc, surface, &t[i], &m) : BSadd_vkt(rc, surface, &t[i], &m);
        if (!ok) return bs::trace(rc, "BSrefine_sf");
    }
    // End knots beyond the range: index i + 1 is compared and set alike.
    for (bs_long i = poles(); i < k + poles() - 2; ++i)
        if (knots()[i + 1] > t[i + 1] && !move(i + 1)) return bs::trace(rc, "BSrefine_sf");
    const bs_long nk = in_u ? surface->u_num_knots : surface->v_num_knots;
    if (nk - 1 < target_num_knots) knots()[nk - 1] = t[nk - 1];
}

} // extern "C"
