// Closure test, plane normal (point-set classification of the poles),
// multi-parameter evaluation, and curvature from the first two derivatives
// (kappa = |C' x C''| / |C'|^3, principal normal from the component of C''
// normal to C').
#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_curveedit.h"

extern "C" {

// Derives closure, plane normal, curvature and perpendicular tangents of a curve. BScvnormal
// classifies the poles and evaluates nothing; the other routines call BScveval, which writes the
// point followed by its derivatives, three doubles each. A failed evaluation ends the routine with
// the code in *rc, and array entries already written stay. The closure test stores its answer in
// the curve record itself and leaves the old flag when an end cannot be evaluated.
void BScvtstclsd(bspline_curve *curve, bs_long *rc) {
    if (!curve || !curve->knots || curve->num_poles < curve->order || curve->order < 1) {
        *rc = RC_INVALID;
        return;
    }
    double a[3], b[3];
    if (!BScveval(curve, curve->knots[curve->order - 1], 0, a, rc)) return;
    if (!BScveval(curve, curve->knots[curve->num_poles], 0, b, rc)) return;
    curve->phy_closed =
        std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= BSparameters[BSTOLPAR_dist_tol] ? 1
                                                                                             : 0;
}

bs_short BScvnormal(bs_long *rc, const bspline_curve *curve, double *normal) {
    if (!curve || !curve->poles || !normal || curve->num_poles < 1 ||
        (curve->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long code = 0;
    // A curve stays in the plane that holds its poles, so testing them is enough. Failure is read
    // from *rc alone, which must therefore hold RC_OK on entry.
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
    // Each parameter owns a block of 3 (nder + 1) doubles: with nder = 1, parameter 2 starts at
    // out[12]. The size_t cast widens the product before the multiplication by i.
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
        // Both points start as the curve point, so the straight case below can leave without
        // writing the pair again.
        for (int c = 0; c < 3; ++c) q[c] = q[3 + c] = p[c];
        // A vanishing first derivative has no curvature to compute and is treated as straight. The
        // value -1 cannot be mistaken for a real radius, which is positive.
        if (!(sp > 0.0) || cross <= BSparameters[BSTOLPAR_zero_tol] * s2 * sp + 0.0 ||
            cross / (s2 * sp) <= BSparameters[BSTOLPAR_zero_tol]) {
            value[i] = 0.0;
            radius[i] = -1.0;
            continue;
        }
        // On a circle of radius 2 run by angle, C' = (0, 2, 0) and C'' = (-2, 0, 0) at the point
        // (2, 0, 0). The cross product has length 4, so kappa is 4 / 8 = 0.5 and the radius 2;
        // with scale 1 the first point of the pair is the centre (0, 0, 0).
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

// Tangent perpendicular to a direction: sign change of C'(t) . dir after the
// foot of a given point, located by sampling and refined by bisection.
extern "C" bs_short BScvnrpervc(const bspline_curve *curve, const double *point,
                                const double *deriv, const double *dir, const double *normal,
                                bs_short *found, double *t, double *pt, bs_long *rc) {
    (void)deriv;
    (void)normal;
    if (!curve || !curve->knots || !point || !dir || !found || !t || !pt || curve->order < 2 ||
        curve->num_poles < curve->order) {
        *rc = RC_INVALID;
        return 0;
    }
    *found = 0;
    double t0 = 0.0, foot[3], dist = 0.0;
    if (!BSmdstptcv(curve, point, &t0, foot, &dist, rc)) return 0;
    const double hi = curve->knots[curve->num_poles];
    const double lo = curve->knots[curve->order - 1];
    // One step width serves the whole range: order 4 with 7 poles gives 32 steps.
    const bs_long samples = 8 * (curve->num_poles - curve->order + 1);
    // The value goes out through v so that the return value can report a failed evaluation, which
    // a product of 0 could not.
    auto g = [&](double s, double *v) {
        double x[6];
        if (!BScveval(curve, s, 1, x, rc)) return false;
        *v = x[3] * dir[0] + x[4] * dir[1] + x[5] * dir[2];
        return true;
    };
    double a = t0, ga = 0.0;
    if (!g(a, &ga)) return 0;
    const double step = (hi - lo) / (double)samples;
    // The walk starts at the foot, so crossings before it are not looked at. fmin makes the last
    // step end exactly on hi, and the step > 0 test prevents a loop that never advances.
    while (a < hi && step > 0.0) {
        const double b = std::fmin(hi, a + step);
        double gb = 0.0;
        if (!g(b, &gb)) return 0;
        // A zero counts as not positive, so going from -1 to 0 shows no change of sign; the
        // separate test for gb == 0 catches it.
        if ((ga > 0.0) != (gb > 0.0) || gb == 0.0) {
            double l = a, r = b, gl = ga;
            for (int it = 0; it < 60; ++it) {
                const double m = 0.5 * (l + r);
                double gm = 0.0;
                if (!g(m, &gm)) return 0;
                // A midpoint where the product is exactly 0 moves r, so the zero stays inside the
                // interval. Sixty halvings narrow one step by a factor of about 1e18.
                if ((gm > 0.0) == (gl > 0.0) && gm != 0.0) {
                    l = m;
                    gl = gm;
                } else {
                    r = m;
                }
            }
            *t = 0.5 * (l + r);
            double x[3];
            if (!BScveval(curve, *t, 0, x, rc)) return 0;
            pt[0] = x[0], pt[1] = x[1], pt[2] = x[2];
            *found = 1;
            return 1;
        }
        a = b;
        ga = gb;
    }
    // Reaching the end without a crossing is a success with *found still 0.
    return 1;
}
