// Full circle of a given radius through two points in a plane parallel to
// XY: the centre is an intersection of the circles of that radius about the
// points (computed at z = 0 and put back at the points' height), the one
// nearer the reference point.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/vec3.hpp"

extern "C" bs_short BScir2ptsrd(bs_long *rc, const double *p0, const double *p1, const double *ref,
                                const double *radius, bspline_curve *circle) {
    *rc = RC_OK;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    if (!p0 || !p1 || !ref || !radius || !circle || !bs::finite3(p0) || !bs::finite3(p1) ||
        !bs::finite3(ref) || !std::isfinite(*radius)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScir2ptsrd"), FALSE;
    }
    const bs::Vec3 a = bs::vec3(p0), b = bs::vec3(p1), q = bs::vec3(ref);
    const double c = bs::norm(a - b), r = *radius;
    if (c < tol || r < tol || c > 2 * r || std::fabs(a[2] - b[2]) > tol) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScir2ptsrd"), FALSE;
    }
    const double z = a[2];
    const double normal[3] = {0, 0, 1};
    bs::Vec3 centre;
    if (2 * r == c) {
        centre = 0.5 * (b + a);
    } else {
        const double a0[3] = {a[0], a[1], 0}, b0[3] = {b[0], b[1], 0};
        bs_short code = 0;
        double c1[3], c2[3];
        if (!BScircle4(rc, a0, radius, b0, radius, &code, c1, c2))
            return bs::trace(rc, "BScir2ptsrd"), FALSE;
        c1[2] = c2[2] = z;
        const bs::Vec3 k1 = bs::vec3(c1);
        if (code == CIRCLES_CROSS) {
            const bs::Vec3 k2 = bs::vec3(c2);
            centre = bs::norm(k2 - q) < bs::norm(k1 - q) ? k2 : k1;
        } else {
            centre = k1;
        }
    }
    centre[2] = z;
    double aux[3];
    bs_long nsp = 0;
    if (!BSprepcirc(rc, centre.data(), radius, normal, circle, aux, &nsp))
        return bs::trace(rc, "BScir2ptsrd"), FALSE;
    return TRUE;
}
