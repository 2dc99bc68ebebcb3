// Arc of a given radius between two points: the two candidate centres are
// the intersections of the circles of that radius about the end points,
// found in the plane of the end points and the reference point (carried
// onto z = 0 for the circle intersection); the reference point picks the
// centre and the side of the chord, the major flag the long or short arc.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_frames.h"
#include "quellan/textform/arcs_circles.h"
#include "quellan/textform/vec3.hpp"

namespace {

// Candidate centres of the two circles of radius r about s and e, in the
// plane through s, e and ref (the XY-parallel plane when ref lies on the
// chord line and s, e share their z).  Returns the number of candidates.
int candidate_centres(bs_long *rc, const bs::Vec3 &s, const bs::Vec3 &e, const bs::Vec3 &ref,
                      double r, bs::Vec3 *cand) {
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    bs::Vec3 n = bs::cross(e - s, ref - s);
    if (!(bs::norm(n) > tol * bs::norm(e - s))) {
        if (std::fabs(e[2] - s[2]) > tol) {
            *rc = RC_INVALID;
            return 0;
        }
        n = bs::Vec3{{0, 0, 1}};
    }
    const double zero[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    double o[3], m[9], scale = 1;
    if (!BStrans1(rc, s.data(), n.data(), zero, z, o, m, &scale)) return 0;
    double ls[3], le[3];
    BSptoldtnw(rc, o, m, &scale, s.data(), ls);
    BSptoldtnw(rc, o, m, &scale, e.data(), le);
    ls[2] = le[2] = 0.0;
    bs_short code = 0;
    double p1[3], p2[3];
    if (!BScircle4(rc, ls, &r, le, &r, &code, p1, p2)) return 0;
    int count = 0;
    if (code == CIRCLES_CROSS) {
        BSptnwtold(rc, o, m, &scale, p1, cand[0].data());
        BSptnwtold(rc, o, m, &scale, p2, cand[1].data());
        count = 2;
    } else if (code == CIRCLE1_TOUCH_INSIDE || code == CIRCLE2_TOUCH_INSIDE ||
               code == CIRCLES_TOUCH_OUTSIDE) {
        BSptnwtold(rc, o, m, &scale, p1, cand[0].data());
        cand[1] = cand[0];
        count = 1;
    } else {
        *rc = RC_FAILED;
    }
    return count;
}

} // namespace

extern "C" bs_short BSac2ptsrd(bs_long *rc, const double *start, const double *end,
                               const double *radius, const double *ref, const bs_short *major,
                               bspline_curve *arc) {
    *rc = RC_OK;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    if (!start || !end || !radius || !ref || !major || !arc || !bs::finite3(start) ||
        !bs::finite3(end) || !bs::finite3(ref) || !std::isfinite(*radius)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSac2ptsrd"), FALSE;
    }
    const bs::Vec3 s = bs::vec3(start), e = bs::vec3(end), p = bs::vec3(ref);
    const double c = bs::norm(s - e), r = *radius;
    if (c < tol || r < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSac2ptsrd"), FALSE;
    }
    // A chord equal to the diameter within the tolerance is the half circle,
    // tested before the chord is found too long.
    if (std::fabs(c - 2 * r) < tol) {
        if (!BSac2ptsdia(rc, start, end, ref, arc)) return bs::trace(rc, "BSac2ptsrd"), FALSE;
        return TRUE;
    }
    if (c > 2 * r) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSac2ptsrd"), FALSE;
    }
    bs::Vec3 cand[2];
    if (candidate_centres(rc, s, e, p, r, cand) == 0) return bs::trace(rc, "BSac2ptsrd"), FALSE;
    const double d1 = bs::norm(cand[0] - p), d2 = bs::norm(cand[1] - p);
    bs::Vec3 centre;
    if (*major == 0)
        centre = d1 <= d2 ? cand[0] : cand[1];
    else
        centre = d2 >= d1 ? cand[1] : cand[0];
    const bs::Vec3 a = s - centre, b = e - centre;
    bs::Vec3 n = *major == 0 ? bs::cross(a, b) : bs::cross(b, a);
    const double ln = bs::norm(n);
    if (!(ln > 0)) {
        *rc = RC_ZERO_LENGTH;
        return bs::trace(rc, "BSac2ptsrd"), FALSE;
    }
    n = (1.0 / ln) * n;
    double aux[3];
    bs_long nsp = 0;
    if (!BSprepcarc(rc, start, centre.data(), end, n.data(), arc, aux, &nsp))
        return bs::trace(rc, "BSac2ptsrd"), FALSE;
    return TRUE;
}
