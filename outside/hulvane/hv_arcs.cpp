// An MA arc as a rational B-spline: the elliptic arc about the origin with
// the frame's first two columns scaled by the semi-axes as conjugate
// semi-diameters, written by varsell's exact rational arc builder.
#include "outside/hulvane/hv_arcs.h"

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "common/ma_types.h"

extern "C" {

bs_short MAartobc(bs_long *msg, const ma_arc *arc, bspline_curve *curve) {
    *msg = MA_FAILURE;
    if (!arc || !curve || !std::isfinite(arc->a) || !std::isfinite(arc->b) ||
        !(arc->a > BSparameters[BSTOLPAR_dist_tol]) || !(arc->b > BSparameters[BSTOLPAR_dist_tol]))
        return FALSE;
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = arc->a * arc->frame[4 * k];     // column 0
        v[k] = arc->b * arc->frame[4 * k + 1]; // column 1
    }
    bs_long rc = RC_OK;
    if (!VSellarc(&rc, arc->origin, u, v, arc->start, arc->sweep, curve)) return FALSE;
    *msg = MA_SUCCESS;
    return TRUE;
}

} // extern "C"
