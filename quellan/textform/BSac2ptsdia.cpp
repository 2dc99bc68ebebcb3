// Half circle on a diameter: centre at the midpoint, plane normal
// (start - end) x (plane point - end), built counterclockwise about it.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/vec3.hpp"

// Derives centre and plane normal from three points and leaves building the half circle to
// BSprepcarc. The arc bulges towards plane_pt: start (1,0,0), end (-1,0,0) and plane_pt (0,1,0)
// give the normal +z, so the counterclockwise arc passes through (0,1,0).
extern "C" bs_short BSac2ptsdia(bs_long *rc, const double *start, const double *end,
                                const double *plane_pt, bspline_curve *arc) {
    *rc = RC_OK;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    if (!start || !end || !plane_pt || !arc || !bs::finite3(start) || !bs::finite3(end) ||
        !bs::finite3(plane_pt)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSac2ptsdia");
        return FALSE;
    }
    const bs::Vec3 s = bs::vec3(start), e = bs::vec3(end), p = bs::vec3(plane_pt);
    const bs::Vec3 a = s - e;
    bs::Vec3 n = bs::cross(a, p - e);
    // The length of n is the diameter times the distance of plane_pt from its line, so a plane
    // point on that line fails here, before the division by that length.
    if (bs::norm(a) < tol || bs::norm(n) < tol) {
        *rc = RC_FAILED;
        bs::trace(rc, "BSac2ptsdia");
        return FALSE;
    }
    n = (1.0 / bs::norm(n)) * n;
    const bs::Vec3 c = 0.5 * (s + e);
    double aux[3];
    bs_long nsp = 0;
    if (!BSprepcarc(rc, start, c.data(), end, n.data(), arc, aux, &nsp)) {
        bs::trace(rc, "BSac2ptsdia");
        return FALSE;
    }
    return TRUE;
}
