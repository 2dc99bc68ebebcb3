// Point-set tests: distinctness, planarity class with its plane, polar-angle
// order and pole weighting.
#include <cmath>

#include "common/bs_math.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_pointsets.h"

extern "C" {

// Works on bare arrays of three doubles per point and keeps no state between calls. Distance and
// plane fitting are handed to BSdistptpt and BSptlnplan; angular order and weighting are computed
// here. Weighted points hold the position times the weight, the form BSwght_p produces and
// BSplanar2 divides out.
bs_short BSdistnct2(bs_long *, const double *p, const double *q) {
    return BSdistptpt(nullptr, p, q) >= BSparameters[BSTOLPAR_dist_tol] ? TRUE : FALSE;
}

void BSplanar2(bs_long count, const double *points, const double *weights, bs_long *point_class,
               double *plane, bs_long *rc) {
    if (!point_class || !plane) {
        *rc = RC_INVALID;
        return;
    }
    bs_long local = RC_OK;
    BSptlnplan(count, weights ? TRUE : FALSE, points, weights, point_class, plane, &local);
    if (local != RC_OK) {
        *rc = local;
        return;
    }
    // The first point is weight times position, so n.x is divided by w: normal (0,0,1), point
    // (0,0,6) and weight 2 give offset 3.
    const double w = weights ? weights[0] : 1.0;
    plane[3] = (plane[0] * points[0] + plane[1] * points[1] + plane[2] * points[2]) / w;
}

void BScompare(bs_long *rc, const double *a, const double *b, const bs_long *axis1,
               const bs_long *axis2, bs_long *result) {
    const bs_long i = *axis1, j = *axis2;
    if (i < 0 || i > 2 || j < 0 || j > 2 || i == j) {
        *rc = RC_INVALID;
        return;
    }
    const double ax = a[i], ay = a[j], bx = b[i], by = b[j];
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cr = ax * by - ay * bx;
    // Opposite directions also have a zero cross product, hence the dot product test: (1,0) and
    // (-1,0) go on to angles 0 and pi. Testing before the angles keeps two rays just either side
    // of the positive axis from differing by nearly 2 pi.
    if ((la == 0.0 && lb == 0.0) ||
        (std::fabs(cr) <= BSparameters[BSTOLPAR_rel_tol] * la * lb && ax * bx + ay * by > 0.0)) {
        *result = 0;
        return;
    }
    using bs::kTwoPi;
    double ta = std::atan2(ay, ax), tb = std::atan2(by, bx);
    if (ta < 0.0) ta += kTwoPi;
    if (tb < 0.0) tb += kTwoPi;
    *result = ta > tb ? 1 : -1;
}

bs_short BSwght_p(bs_long *rc, const double *in, const double *weights, const bs_long *count,
                  double *out) {
    if (!count || *count < 0 || (*count > 0 && (!in || !weights || !out))) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long k = 0; k < *count; ++k)
        for (int c = 0; c < 3; ++c) out[3 * k + c] = in[3 * k + c] * weights[k];
    return TRUE;
}

} // extern "C"
