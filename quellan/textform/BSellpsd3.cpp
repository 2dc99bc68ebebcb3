// Ellipsoid of revolution from the two foci and the major axis length L:
// semi-axes a = L/2 and b = sqrt(L^2 - d^2)/2 for the focal distance d,
// turned about the focal line (prolate) or, for a direction perpendicular
// to it, about the minor axis (oblate), built by BSellpsd1.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_ellipsoid.h"
#include "quellan/textform/cylinders_ellipsoids.h"

extern "C" {

void BSellpsd3(const double *focus1, const double *focus2, double L, double *direction,
               bspline_surface *surface, bs_long *rc) {
    *rc = RC_OK;
    if (!focus1 || !focus2 || !direction || !surface || !bs::finite3(focus1) ||
        !bs::finite3(focus2) || !bs::finite3(direction) || !std::isfinite(L)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSellpsd3");
    }
    if (!BSnorvec(rc, direction)) return bs::trace(rc, "BSellpsd3");
    double v[3], centre[3], axis[3];
    BSmkvec(rc, v, focus1, focus2);
    if (*rc != RC_OK) return bs::trace(rc, "BSellpsd3");
    const double d = BSlenvec(rc, v);
    for (int c = 0; c < 3; ++c) centre[c] = 0.5 * (focus1[c] + focus2[c]);
    // The ellipse exists only for a major axis longer than the focal distance.
    if (!(L > d)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSellpsd3");
    }
    const double half_minor = 0.5 * std::sqrt((L - d) * (L + d));
    double radius;
    if (d < BSparameters[BSTOLPAR_dist_tol]) {
        // Coincident foci: the sphere of diameter L about the direction.
        for (int c = 0; c < 3; ++c) axis[c] = 0.5 * L * direction[c];
        radius = 0.5 * L;
    } else {
        for (int c = 0; c < 3; ++c) v[c] /= d;
        if (std::fabs(BSdotp(rc, direction, v)) <= BSparameters[BSTOLPAR_cos_tol]) {
            for (int c = 0; c < 3; ++c) axis[c] = half_minor * direction[c];
            radius = 0.5 * L;
        } else {
            for (int c = 0; c < 3; ++c) axis[c] = 0.5 * L * v[c];
            radius = half_minor;
        }
    }
    BSellpsd1(centre, axis, radius, surface, rc);
    bs::trace(rc, "BSellpsd3");
}

} // extern "C"
