// Sphere through four points: the circumcentres of the triangles
// (p0, p1, p2) and (p0, p1, p3) are the meeting points of their chord
// bisectors; the centre is where the two triangle axes (the lines through
// the circumcentres along the triangle normals) meet.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/textform/cylinders_ellipsoids.h"

namespace {

// Meeting point (midpoint of the closest points) of two lines; RC_FAILED
// when they pass dist_tol or more apart.
bool meet(const double *pa, const double *da, const double *pb, const double *db, double *out,
          bs_long *rc) {
    bs_short parallel = 0;
    double dist = 0, ca[3], cb[3];
    if (!BSlldist(rc, pa, pb, da, db, &parallel, &dist, ca, cb)) return false;
    if (dist >= BSparameters[BSTOLPAR_dist_tol]) {
        *rc = RC_FAILED;
        return false;
    }
    for (int c = 0; c < 3; ++c) out[c] = 0.5 * (ca[c] + cb[c]);
    return true;
}

// Circumcentre and unit normal of the triangle (p, r, q).
bool circumcentre(const double *p, const double *r, const double *q, double *cc, double *n,
                  bs_long *rc) {
    double m1[3], m2[3], d1[3], d2[3], b1[3], b2[3];
    for (int c = 0; c < 3; ++c) {
        m1[c] = 0.5 * (q[c] + p[c]), d1[c] = q[c] - p[c];
        m2[c] = 0.5 * (q[c] + r[c]), d2[c] = q[c] - r[c];
    }
    BScrossp(rc, d1, d2, n);
    if (!BSnorvec(rc, n)) return false;
    BScrossp(rc, d1, n, b1);
    BScrossp(rc, d2, n, b2);
    if (!BSnorvec(rc, b1) || !BSnorvec(rc, b2)) return false;
    return meet(m1, b1, m2, b2, cc, rc);
}

} // namespace

extern "C" {

void BSsphrinfo(const double *p0, const double *p1, const double *p2, const double *p3,
                double *centre, double *radius, bs_long *rc) {
    *rc = RC_OK;
    if (!p0 || !p1 || !p2 || !p3 || !centre || !radius || !bs::finite3(p0) || !bs::finite3(p1) ||
        !bs::finite3(p2) || !bs::finite3(p3)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsphrinfo");
    }
    double pts[12], plane[4];
    for (int c = 0; c < 3; ++c)
        pts[c] = p0[c], pts[3 + c] = p1[c], pts[6 + c] = p2[c], pts[9 + c] = p3[c];
    bs_long cls = 0;
    BSplanar2(4, pts, nullptr, &cls, plane, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsphrinfo");
    // Coplanar, collinear and coincident sets all lie on no single sphere.
    if (cls != PTS_NONPLANAR) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsphrinfo");
    }
    double cc1[3], n1[3], cc2[3], n2[3], c[3];
    if (!circumcentre(p0, p1, p2, cc1, n1, rc) || !circumcentre(p0, p1, p3, cc2, n2, rc) ||
        !meet(cc1, n1, cc2, n2, c, rc))
        return bs::trace(rc, "BSsphrinfo");
    for (int k = 0; k < 3; ++k) centre[k] = c[k];
    *radius = BSdistptpt(rc, c, p0);
}

} // extern "C"
