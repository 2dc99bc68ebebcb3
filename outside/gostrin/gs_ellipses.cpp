// Ellipses: the parameter angle t of a point at polar angle p satisfies
// tan p = (b / a) tan t in the same quadrant, hence t = atan2(a sin p, b cos p);
// the full ellipse is varsell's exact rational arc of a full turn.
#include "common/bs_math.hpp"
#include "outside/gostrin/gs_ellipses.h"

#include <cmath>

#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_core.h"

namespace {
using bs::kTwoPi;
}

extern "C" {

bs_short BSphyparang(double a, double b, double angle, bs_short mode, double *result, bs_long *rc) {
    const double tol = BSparameters[BSTOLPAR_zero_tol];
    if (!result || !std::isfinite(a) || !std::isfinite(b) || !(a > tol) || !(b > tol) ||
        !std::isfinite(angle) || (mode != GS_POLAR_TO_PARAM && mode != GS_PARAM_TO_POLAR)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const double s = std::sin(angle), c = std::cos(angle);
    double t = mode == GS_POLAR_TO_PARAM ? std::atan2(a * s, b * c) : std::atan2(b * s, a * c);
    if (t < 0) t += kTwoPi;
    if (t >= kTwoPi) t -= kTwoPi;
    *result = t;
    return TRUE;
}

bs_short BSellctaxrm(bs_long *rc, const double *centre, const double *axis1, const double *axis2,
                     bspline_curve *curve) {
    if (!centre || !axis1 || !axis2) {
        *rc = RC_INVALID;
        return FALSE;
    }
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) u[k] = axis1[k] - centre[k], v[k] = axis2[k] - centre[k];
    return VSellarc(rc, centre, u, v, 0.0, kTwoPi, curve);
}

} // extern "C"
