// VDA-FS grid of power-basis patches to B-spline surfaces, banded by rows
// or columns of equal patches, else one surface per patch.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/exchange/internal.hpp"

extern "C" void BSvdasftbsp(bs_long num_u_patches, bs_long num_v_patches, const double *u_params,
                            const double *v_params, poly_patch *const *patches,
                            bs_long *num_surfaces, bspline_surface ***surfaces, bs_long *rc) {
    *rc = bs::check_grid(num_u_patches, num_v_patches, u_params, v_params, patches, num_surfaces,
                         surfaces);
    if (*rc != RC_OK) return bs::trace(rc, "BSvdasftbsp");
    bs::grid_to_surfaces(num_u_patches, num_v_patches, u_params, v_params, false, patches,
                         num_surfaces, surfaces, rc);
    bs::trace(rc, "BSvdasftbsp");
}
