// Translation of chosen poles of a surface: the interior net, the inner
// poles of one boundary, or a corner with every pole that coincides with it
// (a closed or collapsed surface keeps its seams).  Weighted poles move by
// weight times the vector.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/surface_edits.h"

namespace {

// Shifts poles of the surface in place, with mode choosing the set: 0 the interior, 1 one boundary
// without its corners, any other value a corner. The code picks the boundary or corner, and a code
// that matches no constant falls to the last row or the last corner. Poles are indexed j * nu + i,
// with u running fastest, and every shift goes through move_pole.
constexpr bs_long kCodeUStart = 20, kCodeUEnd = 19, kCodeVStart = 22;
constexpr bs_long kCornerStartStart = 27, kCornerEndStart = 28, kCornerStartEnd = 25;

// A rational pole is stored as w * p, so adding w * t gives w * (p + t): the point moves by
// exactly t and the weight stays.
void move_pole(bspline_surface *s, bs_long idx, const double *t) {
    const double w = s->rational ? s->weights[idx] : 1.0;
    for (int c = 0; c < 3; ++c) s->poles[3 * idx + c] += w * t[c];
}

// Gives the actual point, so that poles with different weights can be compared; the weight must
// not be zero.
void unweighted(const bspline_surface *s, bs_long idx, double *p) {
    const double w = s->rational ? s->weights[idx] : 1.0;
    for (int c = 0; c < 3; ++c) p[c] = s->poles[3 * idx + c] / w;
}

} // namespace

extern "C" {

void BSmovsfpol(bs_short mode, bspline_surface *surface, const double *vector, bs_long code,
                bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !vector || !surface->poles || (surface->rational && !surface->weights) ||
        surface->u_num_poles < 1 || surface->v_num_poles < 1 || !bs::finite3(vector)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSmovsfpol");
    }
    const bs_long nu = surface->u_num_poles, nv = surface->v_num_poles;
    if (mode == 0) {
        // With fewer than three poles in either direction there is no interior, so nothing moves
        // and rc stays RC_OK.
        for (bs_long j = 1; j < nv - 1; ++j)
            for (bs_long i = 1; i < nu - 1; ++i) move_pole(surface, j * nu + i, vector);
    } else if (mode == 1) {
        if (code == kCodeUStart || code == kCodeUEnd) {
            const bs_long i = code == kCodeUStart ? 0 : nu - 1;
            for (bs_long j = 1; j < nv - 1; ++j) move_pole(surface, j * nu + i, vector);
        } else {
            const bs_long j = code == kCodeVStart ? 0 : nv - 1;
            for (bs_long i = 1; i < nu - 1; ++i) move_pole(surface, j * nu + i, vector);
        }
    } else {
        bs_long ci = nu - 1, cj = nv - 1;
        if (code == kCornerStartStart)
            ci = 0, cj = 0;
        else if (code == kCornerEndStart)
            cj = 0;
        else if (code == kCornerStartEnd)
            ci = 0;
        const bs_long corner = cj * nu + ci;
        double c[3], p[3];
        // The corner position is saved before any move, so all comparisons use the old place.
        unweighted(surface, corner, c);
        const double tol = BSparameters[BSTOLPAR_dist_sq_tol];
        for (bs_long k = 0; k < nu * nv; ++k) {
            // The corner would match itself; skipping it here and moving it after the loop shifts
            // it exactly once.
            if (k == corner) continue;
            unweighted(surface, k, p);
            const double d = BSdistptpts(rc, c, p);
            if (*rc != RC_OK) return bs::trace(rc, "BSmovsfpol");
            // On a net closed in u with nu = 4, poles 0 and 3 coincide, so choosing corner 0 moves
            // both and the seam stays shut.
            if (d < tol) move_pole(surface, k, vector);
        }
        move_pole(surface, corner, vector);
    }
}

} // extern "C"
