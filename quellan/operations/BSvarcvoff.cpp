// Variable-distance offset whose end legs are turned back, in the XY
// plane, to the directions of the input's end legs, keeping the result's
// leg lengths.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_offset.h"
#include "quellan/operations/curve_offsets.h"

namespace {

// Pole i divided by its weight.
void pole_at(const bspline_curve *c, bs_long i, double *p) {
    // Poles of a rational curve are stored multiplied by their weights, so they are divided before
    // any leg is measured.
    const double w = c->rational ? c->weights[i] : 1.0;
    for (int k = 0; k < 3; ++k) p[k] = c->poles[3 * i + k] / w;
}

} // namespace

extern "C" void BSvarcvoff(bspline_curve *curve, const void *w1, const void *w2, const void *w3,
                           const void *w4, const void *w5, const void *w6, const void *w7,
                           const void *w8, const void *w9, const void *w10, const void *w11,
                           const void *w12, const void *w13, const void *w14,
                           bspline_curve **result, bs_long *rc) {
    *rc = RC_OK;
    BSvrcvoffnt(curve, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, result, rc);
    // More than three poles are required because only then are the second and the last but one
    // pole distinct, so each end leg can be turned without moving the other.
    if (*rc == RC_OK && result && *result && (*result)->num_poles > 3 && curve->num_poles >= 2) {
        const bspline_curve *r = *result;
        const bs_long n = r->num_poles, m = curve->num_poles;
        double P0[3], P1[3], Pa[3], Pb[3], Q0[3], Q1[3], Qa[3], Qb[3];
        pole_at(r, 0, P0), pole_at(r, 1, P1), pole_at(r, n - 2, Pa), pole_at(r, n - 1, Pb);
        pole_at(curve, 0, Q0), pole_at(curve, 1, Q1), pole_at(curve, m - 2, Qa),
            pole_at(curve, m - 1, Qb);
        // Leg lengths are taken in XY only; z plays no part in the turn.
        const double d0 = std::hypot(P1[0] - P0[0], P1[1] - P0[1]);
        const double d1 = std::hypot(Pb[0] - Pa[0], Pb[1] - Pa[1]);
        double t0[3] = {Q1[0] - Q0[0], Q1[1] - Q0[1], 0}, t1[3] = {Qb[0] - Qa[0], Qb[1] - Qa[1], 0};
        if (BSnorvec(rc, t0) && BSnorvec(rc, t1)) {
            // The end pole stays and its neighbour goes d0 along the input's direction, keeping
            // its own z: P0 (0, 0), P1 (3, 4) and direction (1, 0) give d0 = 5 and the target (5,
            // 0).
            const double s[3] = {P0[0] + d0 * t0[0], P0[1] + d0 * t0[1], P1[2]};
            const double e[3] = {Pb[0] - d1 * t1[0], Pb[1] - d1 * t1[1], Pa[2]};
            BSmodcvtnpl(*result, 1, s, 1, e, rc);
        }
    }
    // Callers see a single failure code, whichever step failed.
    if (*rc != RC_OK) *rc = RC_FAILED;
    bs::trace(rc, "BSvarcvoff");
}
