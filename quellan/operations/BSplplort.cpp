// Relation of two planes from their unit normals: crossing when the squared
// sine of their angle exceeds sin_sq_tol, otherwise coincident or parallel
// by the offset of the second point along the first normal.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/planes_quads.h"

extern "C" void BSplplort(const double *point1, const double *point2, const double *normal1,
                          const double *normal2, bs_long *relation, bs_long *rc) {
    *rc = RC_OK;
    if (!point1 || !point2 || !normal1 || !normal2 || !relation || !bs::finite3(point1) ||
        !bs::finite3(point2) || !bs::finite3(normal1) || !bs::finite3(normal2)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSplplort");
    }
    double n1[3] = {normal1[0], normal1[1], normal1[2]};
    double n2[3] = {normal2[0], normal2[1], normal2[2]};
    if (!BSnorvec(rc, n1) || !BSnorvec(rc, n2)) return bs::trace(rc, "BSplplort");
    double c[3];
    BScrossp(rc, n1, n2, c);
    if (BSlenvecsq(rc, c) > BSparameters[BSTOLPAR_sin_sq_tol]) {
        *relation = 2;
        return;
    }
    const bs::P3 d = bs::p3(point2) - bs::p3(point1);
    *relation = std::fabs(bs::dot3(d, bs::p3(n1))) < BSparameters[BSTOLPAR_dist_tol] ? 0 : 1;
}
