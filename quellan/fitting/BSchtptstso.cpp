// Chord-height sample grid of a surface with the sampler's options given:
// the outside sampler chooses the rows and allocates the three arrays.
#include "outside/gostrin/gs_sample.h"
#include "quellan/fitting/internal.hpp"
#include "quellan/fitting/surface_refit.h"

extern "C" void BSchtptstso(const bspline_surface *surface, bs_long opt1, bs_long opt2,
                            bs_long opt3, bs_long opt4, bs_long opt5, bs_long opt6, bs_long opt7,
                            double dopt, bs_long *n_u, double **u_params, bs_long *n_v,
                            double **v_params, double **points, bs_long *rc) {
    *rc = RC_OK;
    if (!n_u || !n_v) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchtptstso");
    }
    *n_u = *n_v = 0;
    const bs_long options[7] = {opt1, opt2, opt3, opt4, opt5, opt6, opt7};
    BSchtptsfsz(surface, options, dopt, -1.0, n_u, u_params, n_v, v_params, points, rc);
    bs::trace(rc, "BSchtptstso");
}
