// Intersection of three planes.  With unit normals N1, N2, N3 and
// di = Ni . Pi, a nonzero det = (N1 x N2) . N3 gives the one common point by
// Cramer's rule, (d1 N2 x N3 + d2 N3 x N1 + d3 N1 x N2) / det.  Otherwise
// parallel pairs decide between coincidence, one line and two lines; when no
// pair is parallel the normals share a direction and the planes either meet
// in one line (a pencil) or have no common point (a prism), told apart by
// whether the line of planes 1 and 2 lies on plane 3.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/planes_quads.h"

using bs::P3;

extern "C" void BSpl_pl_pl(const double *point1, const double *normal1, const double *point2,
                           const double *normal2, const double *point3, const double *normal3,
                           bs_long *type, double *common_point, double *line1_a, double *line1_b,
                           double *line2_a, double *line2_b, bs_long *rc) {
    *rc = RC_OK;
    const double *in[6] = {point1, normal1, point2, normal2, point3, normal3};
    bool ok = type && common_point && line1_a && line1_b && line2_a && line2_b;
    for (const double *p : in) ok = ok && p && bs::finite3(p);
    if (!ok) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpl_pl_pl");
    }
    *type = PLANES_NONE;
    double u1[3] = {normal1[0], normal1[1], normal1[2]};
    double u2[3] = {normal2[0], normal2[1], normal2[2]};
    double u3[3] = {normal3[0], normal3[1], normal3[2]};
    if (!BSnorvec(rc, u1) || !BSnorvec(rc, u2) || !BSnorvec(rc, u3))
        return bs::trace(rc, "BSpl_pl_pl");
    const P3 N1 = bs::p3(u1), N2 = bs::p3(u2), N3 = bs::p3(u3);
    const P3 P1 = bs::p3(point1), P2 = bs::p3(point2), P3_ = bs::p3(point3);
    const P3 C12 = bs::cross3(N1, N2), C13 = bs::cross3(N1, N3), C23 = bs::cross3(N2, N3);
    const double rel = BSparameters[BSTOLPAR_rel_tol], dist = BSparameters[BSTOLPAR_dist_tol];
    const double t = BSparameters[BSTOLPAR_sin_sq_tol];
    const double det = bs::dot3(C12, N3);
    if (std::fabs(det) > bs::len3(C12) * rel) {
        const double d1 = bs::dot3(N1, P1), d2 = bs::dot3(N2, P2), d3 = bs::dot3(N3, P3_);
        const P3 X = (1.0 / det) * (d1 * C23 + d2 * bs::cross3(N3, N1) + d3 * C12);
        bs::put3(X, common_point);
        *type = PLANES_POINT;
        return;
    }
    const double s12 = bs::dot3(C12, C12), s13 = bs::dot3(C13, C13), s23 = bs::dot3(C23, C23);
    const P3 D12 = P2 - P1, D13 = P3_ - P1, D23 = P3_ - P2;
    const bool p12 = s12 < t, p13 = s13 < t, p23 = s23 < t;
    bs_long line_type = 0; // BSpl_pl's own word, never reported
    if ((p12 && p13) || (p12 && p23) || (p13 && p23)) {
        *type = std::fabs(bs::dot3(D12, N1)) < dist && std::fabs(bs::dot3(D13, N1)) < dist
                    ? PLANES_COINCIDENT
                    : PLANES_NONE;
        return;
    }
    if (p12) {
        if (!BSpl_pl(point1, u1, point3, u3, &line_type, line1_a, line1_b, rc))
            return bs::trace(rc, "BSpl_pl_pl");
        if (std::fabs(bs::dot3(D12, N1)) < dist) {
            *type = PLANES_LINE;
        } else {
            *type = PLANES_TWO_LINES;
            if (!BSpl_pl(point2, u2, point3, u3, &line_type, line2_a, line2_b, rc))
                return bs::trace(rc, "BSpl_pl_pl");
        }
        return;
    }
    if (!BSpl_pl(point1, u1, point2, u2, &line_type, line1_a, line1_b, rc))
        return bs::trace(rc, "BSpl_pl_pl");
    if (p13) {
        if (std::fabs(bs::dot3(D13, N1)) < dist) {
            *type = PLANES_LINE;
        } else {
            *type = PLANES_TWO_LINES;
            if (!BSpl_pl(point3, u3, point2, u2, &line_type, line2_a, line2_b, rc))
                return bs::trace(rc, "BSpl_pl_pl");
        }
        return;
    }
    if (p23) {
        if (std::fabs(bs::dot3(D23, N2)) < dist) {
            *type = PLANES_LINE;
        } else {
            *type = PLANES_TWO_LINES;
            if (!BSpl_pl(point3, u3, point1, u1, &line_type, line2_a, line2_b, rc))
                return bs::trace(rc, "BSpl_pl_pl");
        }
        return;
    }
    // Pencil or prism: the line of planes 1 and 2 on plane 3 or off it.
    *type = std::fabs(bs::dot3(bs::p3(line1_a) - P3_, N3)) < dist ? PLANES_LINE : PLANES_NONE;
}
