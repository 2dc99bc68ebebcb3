// Nearest points on a surface of an array of points, through the outside
// array projection with twice the chord-height tolerance.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/surface_projection.h"

extern "C" void BSprptsosf(const bspline_surface *surface, const bs_long *count,
                           const double *points, double *uv, double *feet, double *distances,
                           bs_long *rc) {
    *rc = RC_OK;
    const double tol = 2.0 * BSparameters[BSTOLPAR_chord_height_tol];
    BSmdarrptsf(surface, count, points, tol, 1, 1, 0, 1, uv, feet, 0, distances, rc);
    bs::trace(rc, "BSprptsosf");
}
