// Closure test, plane normal (point-set classification of the poles),
// multi-parameter evaluation, and curvature from the first two derivatives
// (kappa = |C' x C''| / |C'|^3, principal normal from the component of C''
// normal to C').
#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"

extern "C" {

void BScvtstclsd(bspline_curve *curve, bs_long *rc) {
    if (!curve || !curve->knots || curve->num_poles < curve->order || curve->order < 1) {
        *rc = RC_INVALID;
        return;
    }
    double a[3], b[3];
    if (!BScveval(curve, curve->knots[curve->order - 1], 0, a, rc)) return;
    if (!BScveval(curve, curve->knots[curve->num_poles], 0, b, rc)) return;
    curve->phy_closed =
        std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= BSparameters[BSTOLPAR_dist_tol] ? 1 : 0;
}

bs_short BScvnormal(bs_long *rc, const bspline_curve *curve, double *normal) {
    if (!curve || !curve->poles || !normal || curve->num_poles < 1 ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long code = 0;
    BSptlnplan(curve->num_poles, curve->rational, curve->poles,
               curve->rational ? curve->weights : nullptr, &code, normal, rc);
    if (*rc != RC_OK) return FALSE;
    if (code == PTS_NONPLANAR) {
        *rc = RC_NO_PLANE;
        return FALSE;
    }
    return TRUE;
}

bs_short BScvarreval(bs_long *rc, const bspline_curve *curve, const double *params, bs_long n,
                     bs_long nder, double *out) {
    if (!curve || (n > 0 && (!params || !out)) || n < 0 || nder < 0) {
        *rc = RC_INVALID;
        return FALSE;
    }
    for (bs_long i = 0; i < n; ++i)
        if (!BScveval(curve, params[i], nder, out + 3 * (size_t)(nder + 1) * i, rc)) return FALSE;
    return TRUE;
}

void BScvarrevc(const bspline_curve *curve, bs_long n, const double *params, double scale,
                double *value, double *radius, double *pair, bs_long *rc) {
    if (!curve || n < 0 || (n > 0 && (!params || !value || !radius || !pair))) {
        *rc = RC_INVALID;
        return;
    }
    for (bs_long i = 0; i < n; ++i) {
        double d[9];
        if (!BScveval(curve, params[i], 2, d, rc)) return;
        const double *p = d, *d1 = d + 3, *d2 = d + 6;
        const double s2 = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
        const double cx = d1[1] * d2[2] - d1[2] * d2[1], cy = d1[2] * d2[0] - d1[0] * d2[2],
                     cz = d1[0] * d2[1] - d1[1] * d2[0];
        const double cross = std::hypot(cx, cy, cz);
        const double sp = std::sqrt(s2);
        double *q = pair + 6 * i;
        for (int c = 0; c < 3; ++c) q[c] = q[3 + c] = p[c];
        if (!(sp > 0.0) || cross <= BSparameters[BSTOLPAR_zero_tol] * s2 * sp + 0.0 ||
            cross / (s2 * sp) <= BSparameters[BSTOLPAR_zero_tol]) {
            value[i] = 0.0;
            radius[i] = -1.0;
            continue;
        }
        const double kappa = cross / (s2 * sp);
        value[i] = kappa;
        radius[i] = 1.0 / kappa;
        // Principal normal: C'' minus its tangential part, made unit.
        const double dd = (d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / s2;
        double nv[3] = {d2[0] - dd * d1[0], d2[1] - dd * d1[1], d2[2] - dd * d1[2]};
        const double nl = std::hypot(nv[0], nv[1], nv[2]);
        for (int c = 0; c < 3; ++c) q[c] = p[c] + scale * radius[i] * nv[c] / nl;
    }
}

} // extern "C"
