// Centre, radius and end points of a circular-arc curve, read through a
// circular-arc geometry record.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_geomprops.h"
#include "quellan/textform/arcs_circles.h"

// Wraps the curve in a local geometry record marked as a circular arc, lets BScirc_prop work on
// that record, then copies its vectors and scalar out. The four outputs are written only after
// success.
extern "C" bs_short BSarcprop(bs_long *rc, const bspline_curve *arc, double *centre, double *radius,
                              double *start, double *end) {
    *rc = RC_OK;
    if (!arc || !arc->rational || arc->num_poles < 3 || !centre || !radius || !start || !end) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarcprop"), FALSE;
    }
    geom_curve g{};
    g.has_analytic = 0;
    g.has_bspline = 1;
    g.type = GEOM_CV_CIRARC;
    g.bspline = const_cast<bspline_curve *>(arc);
    if (!BScirc_prop(&g, rc) || *rc != RC_OK) {
        // A refusal that leaves RC_OK becomes RC_FAILED, so FALSE comes with an error code in *rc.
        if (*rc == RC_OK) *rc = RC_FAILED;
        return bs::trace(rc, "BSarcprop"), FALSE;
    }
    for (int k = 0; k < 3; ++k) {
        centre[k] = g.vectors[0][k];
        start[k] = g.vectors[1][k];
        end[k] = g.vectors[2][k];
    }
    *radius = g.scalars[0];
    return TRUE;
}
