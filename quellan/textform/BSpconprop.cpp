// Measures of a partial circular cone: six surface points (three circular
// samples at each end of the straight direction) give the end circles'
// centres as the meeting points of chord bisectors (an end whose samples
// coincide is an apex), the radii, the height, the sweep as the positive
// angle about the axis from the start to the end radius vector, and the
// lateral area of the frustum sector (R + r) sweep / 2 times the slant.
#include <cmath>

#include "common/bs_guard.hpp"
#include "common/bs_math.hpp"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/textform/cylinders_ellipsoids.h"
#include "quellan/textform/internal.hpp"

namespace {
using bs::kTwoPi;
}

extern "C" {

void BSpconprop(const bspline_surface *surface, bspline_curve *axis, double *height,
                double *small_radius, double *large_radius, double *area, double *slant,
                double *start_radius_vec, double *end_radius_vec, bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !axis || !height || !small_radius || !large_radius || !area || !slant ||
        !start_radius_vec || !end_radius_vec || !surface->u_knots || !surface->v_knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpconprop");
    }
    const int dir = bs::conic_direction(surface);
    if (dir < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpconprop");
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const double *ck = dir == 0 ? surface->u_knots : surface->v_knots;
    const double *sk = dir == 0 ? surface->v_knots : surface->u_knots;
    const bs_long cn = dir == 0 ? surface->u_num_poles : surface->v_num_poles;
    const bs_long sn = dir == 0 ? surface->v_num_poles : surface->u_num_poles;
    const bs_short co = dir == 0 ? surface->u_order : surface->v_order;
    const bs_short so = dir == 0 ? surface->v_order : surface->u_order;
    // The circular samples at the first third-points of its own range.
    const double c0 = ck[co - 1], c1 = ck[cn], L = c1 - c0;
    const double cs[3] = {c0, c0 + L / 3.0, c0 + 2.0 * L / 3.0};
    const double ss[2] = {sk[so - 1], sk[sn]};
    bs::Vec3 P[2][3];
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            if (!bs::circular_surface_point(surface, dir, cs[i], ss[k], &P[k][i], rc))
                return bs::trace(rc, "BSpconprop");
    bool apex[2];
    for (int k = 0; k < 2; ++k)
        apex[k] = !BSdistnct2(rc, P[k][1].data(), P[k][0].data()) &&
                  !BSdistnct2(rc, P[k][2].data(), P[k][0].data());
    if (apex[0] && apex[1]) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpconprop");
    }
    const int s = apex[0] ? 1 : 0;
    bs::Vec3 n = bs::cross(P[s][0] - P[s][1], P[s][2] - P[s][1]);
    if (!BSnorvec(rc, n.data())) return bs::trace(rc, "BSpconprop");
    bs::Vec3 C[2];
    for (int k = 0; k < 2; ++k) {
        if (apex[k]) {
            C[k] = P[k][0];
        } else if (!bs::circle_centre(P[k][0], P[k][1], P[k][2], n, &C[k], rc)) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSpconprop");
        }
    }
    bs_long kind = 0;
    if (!BSlngen(rc, C[0].data(), C[1].data(), axis, &kind)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSpconprop");
    }
    const double h = bs::norm(C[0] - C[1]);
    const double r0 = bs::norm(C[0] - P[0][0]), r1 = bs::norm(C[1] - P[1][0]);
    *height = h;
    const int g = r0 <= r1 ? 1 : 0;
    bs::Vec3 start = P[g][0] - C[g], E;
    if (!bs::circular_surface_point(surface, dir, c1, ss[g], &E, rc))
        return bs::trace(rc, "BSpconprop");
    bs::Vec3 end = E - C[g];
    double smaller = r1, larger = r0;
    if (!(r1 <= r0)) {
        smaller = r0, larger = r1;
        for (int c = 0; c < 3; ++c) {
            const double t = axis->poles[c];
            axis->poles[c] = axis->poles[3 + c];
            axis->poles[3 + c] = t;
        }
    }
    const bs::Vec3 along = bs::vec3(axis->poles + 3) - bs::vec3(axis->poles);
    if (bs::dot(bs::cross(start, P[g][1] - C[g]), along) < 0.0) {
        const bs::Vec3 t = start;
        start = end;
        end = t;
    }
    // The sweep turns positively about the axis from start to end, so it is
    // found in (0, 2 pi) whatever its size; a closed surface sweeps 2 pi.
    const double angle = bs::norm(E - P[g][0]) < tol ? kTwoPi : bs::positive_angle(start, end, along);
    *small_radius = smaller;
    *large_radius = larger;
    *slant = std::sqrt((larger - smaller) * (larger - smaller) + h * h);
    *area = (larger + smaller) * angle / 2.0 * *slant;
    bs::store(start, start_radius_vec);
    bs::store(end, end_radius_vec);
}

} // extern "C"
