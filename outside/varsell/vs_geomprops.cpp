// Circle of a circular-arc record from three points of its curve.
#include "outside/varsell/vs_geomprops.h"

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"

// Samples the arc's curve at three parameters and gets the circle through the samples from
// BScircprop. Results stay in locals until the last check has passed, so a failing call leaves the
// record's vectors and scalars unchanged.
extern "C" bs_short BScirc_prop(geom_curve *g, bs_long *rc) {
    if (!g || g->type != GEOM_CV_CIRARC || !g->has_bspline || !g->bspline) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bspline_curve *cv = g->bspline;
    if (!cv->knots || cv->order < 1 || cv->num_poles < cv->order) {
        *rc = RC_INVALID;
        return FALSE;
    }
    // The curve's range in the knot vector: order 3 with 7 poles runs from knots[2] to knots[7].
    const double t0 = cv->knots[cv->order - 1], t1 = cv->knots[cv->num_poles];
    double s[3], e[3], a[3], b[3];
    if (!BScveval(cv, t0, 0, s, rc) || !BScveval(cv, t1, 0, e, rc)) return FALSE;
    const bool closed =
        std::hypot(s[0] - e[0], s[1] - e[1], s[2] - e[2]) <= BSparameters[BSTOLPAR_dist_tol];
    // On a closed curve start and end coincide, leaving too few distinct points to fix a circle,
    // so two interior samples replace middle and end.
    if (closed) {
        if (!BScveval(cv, t0 + (t1 - t0) / 3, 0, a, rc) ||
            !BScveval(cv, t0 + 2 * (t1 - t0) / 3, 0, b, rc))
            return FALSE;
    } else {
        if (!BScveval(cv, 0.5 * (t0 + t1), 0, a, rc)) return FALSE;
        for (int k = 0; k < 3; ++k) b[k] = e[k];
    }
    double c[3], r = 0, n[3];
    bs_long local = RC_OK;
    if (!BScircprop(&local, s, a, b, c, &r, n)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (int k = 0; k < 3; ++k) {
        g->vectors[0][k] = c[k];
        g->vectors[1][k] = s[k];
        g->vectors[2][k] = e[k];
    }
    g->scalars[0] = r;
    return TRUE;
}
