// Measures of a partial circular cylinder: three circular samples at each
// end of the straight direction give the end centres (chord bisectors),
// the radius and height, the sweep as the positive angle about the axis
// from the start to the end radius vector, and the area r h sweep.
#include <cmath>

#include "common/bs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/cylinders_ellipsoids.h"
#include "quellan/textform/internal.hpp"

namespace {
using bs::kTwoPi;
}

extern "C" {

void BSpcylprop(const bspline_surface *surface, bspline_curve *axis, double *height,
                double *radius, double *area, double *start_radius_vec, double *end_radius_vec,
                bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !axis || !height || !radius || !area || !start_radius_vec ||
        !end_radius_vec || !surface->u_knots || !surface->v_knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpcylprop");
    }
    const int dir = bs::conic_direction(surface);
    if (dir < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpcylprop");
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const double *ck = dir == 0 ? surface->u_knots : surface->v_knots;
    const double *sk = dir == 0 ? surface->v_knots : surface->u_knots;
    const bs_long cn = dir == 0 ? surface->u_num_poles : surface->v_num_poles;
    const bs_long sn = dir == 0 ? surface->v_num_poles : surface->u_num_poles;
    const bs_short co = dir == 0 ? surface->u_order : surface->v_order;
    const bs_short so = dir == 0 ? surface->v_order : surface->u_order;
    const double c0 = ck[co - 1], c1 = ck[cn], L = c1 - c0;
    const double cs[3] = {c0, c0 + L / 3.0, c0 + 2.0 * L / 3.0};
    const double ss[2] = {sk[so - 1], sk[sn]};
    bs::Vec3 P[2][3];
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            if (!bs::circular_surface_point(surface, dir, cs[i], ss[k], &P[k][i], rc))
                return bs::trace(rc, "BSpcylprop");
    bs::Vec3 n = bs::cross(P[0][0] - P[0][1], P[0][2] - P[0][1]);
    if (!BSnorvec(rc, n.data())) return bs::trace(rc, "BSpcylprop");
    bs::Vec3 C[2];
    for (int k = 0; k < 2; ++k)
        if (!bs::circle_centre(P[k][0], P[k][1], P[k][2], n, &C[k], rc))
            return bs::trace(rc, "BSpcylprop");
    bs_long kind = 0;
    if (!BSlngen(rc, C[0].data(), C[1].data(), axis, &kind)) return bs::trace(rc, "BSpcylprop");
    const double h = bs::norm(C[0] - C[1]), r = bs::norm(C[0] - P[0][0]);
    *height = h;
    bs::Vec3 E;
    if (!bs::circular_surface_point(surface, dir, c1, ss[0], &E, rc))
        return bs::trace(rc, "BSpcylprop");
    bs::Vec3 start = P[0][0] - C[0], end = E - C[0];
    const bs::Vec3 along = C[1] - C[0];
    if (bs::dot(bs::cross(start, P[0][1] - C[0]), along) < 0.0) {
        const bs::Vec3 t = start;
        start = end;
        end = t;
    }
    const double angle = bs::norm(E - P[0][0]) < tol ? kTwoPi : bs::positive_angle(start, end, along);
    *radius = r;
    *area = r * h * angle;
    bs::store(start, start_radius_vec);
    bs::store(end, end_radius_vec);
}

} // extern "C"
