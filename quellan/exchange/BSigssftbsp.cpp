// IGES-style grid (patch (i, j) at num_v * i + j, a polynomial in (s, t) on
// [0, Lu] x [0, Lv]) to B-spline surfaces: scratch copies in VDA-FS order
// rescaled to the unit square (coefficient of s^m t^l times Lu^m Lv^l),
// then the banded VDA-FS conversion.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/exchange/internal.hpp"
#include "tobrin/bases/legendre_restriction.h"

// Copies each patch into scratch records, rescaled and put in a new order, and hands these to the
// shared grid conversion, leaving the input patches unchanged. The grid check comes first, because
// the loops then read orders and coefficient arrays without further tests. One block of doubles
// holds all scaled coefficients, and the records point into it.
extern "C" void BSigssftbsp(bs_long num_u_patches, bs_long num_v_patches, const double *u_params,
                            const double *v_params, poly_patch *const *patches,
                            bs_long *num_surfaces, bspline_surface ***surfaces, bs_long *rc) {
    *rc = bs::check_grid(num_u_patches, num_v_patches, u_params, v_params, patches, num_surfaces,
                         surfaces);
    if (*rc != RC_OK) return bs::trace(rc, "BSigssftbsp");
    const bs_long nu = num_u_patches, nv = num_v_patches, total = nu * nv;
    size_t values = 0;
    // Each patch may have its own orders and weights; a rational one of orders 4 by 4 takes 4 * 4
    // * 4 = 64 values.
    for (bs_long q = 0; q < total; ++q)
        values +=
            (size_t)patches[q]->u_order * patches[q]->v_order * (patches[q]->rational ? 4 : 3);
    // The three scratch arrays must live until grid_to_surfaces returns, since copies points into
    // records and records point into coef.
    bs::ScratchArray<poly_patch *> copies((size_t)total, rc);
    bs::ScratchArray<poly_patch> records((size_t)total, rc);
    bs::ScratchArray<double> coef(values, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSigssftbsp");
    double *next = coef.data();
    for (bs_long j = 0; j < nv && *rc == RC_OK; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // Input runs fastest along v, the copies run fastest along u. In a grid of 3 by 2,
            // patch (1, 0) is read at 2 * 1 + 0 = 2 and written at 3 * 0 + 1 = 1.
            const poly_patch &in = *patches[nv * i + j];
            poly_patch &out = records[nu * j + i];
            const double Lu = u_params[i + 1] - u_params[i], Lv = v_params[j + 1] - v_params[j];
            const bs_long m = (bs_long)in.u_order * in.v_order;
            out.u_order = in.u_order;
            out.v_order = in.v_order;
            out.rational = in.rational;
            out.coef_w = nullptr;
            double **dst[4] = {&out.coef_x, &out.coef_y, &out.coef_z, &out.coef_w};
            const double *src[4] = {in.coef_x, in.coef_y, in.coef_z, in.coef_w};
            for (int c = 0; c < (in.rational ? 4 : 3); ++c) {
                *dst[c] = next;
                next += m;
                // Mapping [0, 1] onto [0, Lu] and [0, Lv] scales the coefficients: with Lu = 2 and
                // Lv = 3, that of s t^2 is multiplied by 2 * 9 = 18.
                BSlimcanab2(in.u_order - 1, in.v_order - 1, src[c], 0.0, 1.0, 0.0, 1.0, 0.0, Lu,
                            0.0, Lv, *dst[c], rc);
                if (*rc != RC_OK) break;
            }
            // The inner break leaves just the coordinate loop; this one ends the row, and the
            // condition of the outer loop ends the grid.
            if (*rc != RC_OK) break;
            copies[nu * j + i] = &out;
        }
    if (*rc != RC_OK) return bs::trace(rc, "BSigssftbsp");
    bs::grid_to_surfaces(nu, nv, u_params, v_params, false, copies.data(), num_surfaces, surfaces,
                         rc);
    bs::trace(rc, "BSigssftbsp");
}
