// Chord-height sample grid of a surface with the default options.
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/surface_refit.h"

extern "C" void BSchtptstsf(const bspline_surface *surface, bs_long *n_u, double **u_params,
                            bs_long *n_v, double **v_params, double **points, bs_long *rc) {
    BSchtptstso(surface, 0, 0, 1, 0, 0, 0, 0, 0.0, n_u, u_params, n_v, v_params, points, rc);
    bs::trace(rc, "BSchtptstsf");
}
