// Mirror image of a surface: every pole reflected in the plane (rational
// poles unweighted, reflected and weighted again), orientation flag turned.
#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_sfedit.h"
#include "outside/varsell/vs_sfpoints.h"
#include "quellan/operations/surface_edits.h"

extern "C" {

// Validates its input, copies the whole surface into out, then overwrites the copied poles with
// their reflections, so knots and weights come from the copy and only poles and orientation
// differ. A non-rational surface is reflected in place in out. A rational one is reflected from a
// scratch array of plain points. The loops stop at the first failed pole.
bs_short BSmirsf(bs_long *rc, const bspline_surface *surface, const double *plane_point,
                 const double *plane_normal, bspline_surface *out) {
    *rc = RC_OK;
    if (!surface || !out || !surface->poles || (surface->rational && !surface->weights)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSmirsf");
        return FALSE;
    }
    if (!BSsf_copy(rc, surface, out)) {
        bs::trace(rc, "BSmirsf");
        return FALSE;
    }
    // Reflection reverses handedness, so the flag is turned: 1 becomes 0 and every other value
    // becomes 1.
    out->pos_orient = surface->pos_orient == 1 ? 0 : 1;
    const bs_long n = surface->u_num_poles * surface->v_num_poles;
    bs_short result = TRUE;
    if (!surface->rational) {
        for (bs_long k = 0; k < n && result; ++k)
            result = BSmirpt(rc, out->poles + 3 * k, plane_point, plane_normal, out->poles + 3 * k);
    } else {
        bs::ScratchArray<double> plain((size_t)3 * n, rc);
        if (*rc != RC_OK) {
            result = FALSE;
        } else {
            result = BSunwght_p(rc, surface->poles, surface->weights, &n, plain.data());
            for (bs_long k = 0; k < n && result; ++k) {
                double *p = out->poles + 3 * k;
                result = BSmirpt(rc, plain.data() + 3 * k, plane_point, plane_normal, p);
                // The plane need not pass through the origin, so weighted coordinates cannot be
                // reflected directly. With plane x = 1, x = 3 and weight 2, the plain point goes
                // to -1 and is stored as -2; reflecting the stored 6 would give -4.
                for (int c = 0; c < 3 && result; ++c) p[c] *= out->weights[k];
            }
        }
    }
    // A helper may return false without setting a code; the caller must still see an error.
    if (!result && *rc == RC_OK) *rc = RC_FAILED;
    bs::trace(rc, "BSmirsf");
    return result;
}

} // extern "C"
