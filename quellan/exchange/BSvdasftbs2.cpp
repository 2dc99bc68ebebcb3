// VDA-FS grid of power-basis patches (each on the unit square) to B-spline
// surfaces: Bezier poles of every patch by the power-to-Bernstein matrices
// in u and v; one surface per band of equal rows or columns, per patch, or
// one joined surface at common orders; then exact knot removal.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/exchange/internal.hpp"

namespace bs {

// Argument checks shared by the three grid conversions; clears the outputs.
bs_long check_grid(bs_long nu, bs_long nv, const double *U, const double *V,
                   poly_patch *const *patches, bs_long *num_surfaces, bspline_surface ***surfaces) {
    if (!num_surfaces || !surfaces) return RC_INVALID;
    *num_surfaces = 0;
    *surfaces = nullptr;
    if (nu < 0 || nv < 0) return RC_NEGATIVE_COUNT;
    if (nu < 1 || nv < 1 || (int64_t)nu * nv > 0x7fffffff / 64) return RC_INVALID;
    bs_long code = check_params(nu, U);
    if (code == RC_OK) code = check_params(nv, V);
    if (code == RC_OK) code = check_patches(nu * nv, patches);
    return code;
}

} // namespace bs

extern "C" void BSvdasftbs2(bs_long num_u_patches, bs_long num_v_patches, const double *u_params,
                            const double *v_params, bs_long join_mode, poly_patch *const *patches,
                            bs_long *num_surfaces, bspline_surface ***surfaces, bs_long *rc) {
    *rc = bs::check_grid(num_u_patches, num_v_patches, u_params, v_params, patches, num_surfaces,
                         surfaces);
    if (*rc != RC_OK) return bs::trace(rc, "BSvdasftbs2");
    bs::grid_to_surfaces(num_u_patches, num_v_patches, u_params, v_params, join_mode == 1, patches,
                         num_surfaces, surfaces, rc);
    bs::trace(rc, "BSvdasftbs2");
}
