// Measures of a partial circular cone: six surface points (three circular
// samples at each end of the straight direction) give the end circles'
// centres as the meeting points of chord bisectors (an end whose samples
// coincide is an apex), the radii, the height, the sweep as the positive
// angle about the axis from the start to the end radius vector, and the
// lateral area of the frustum sector (R + r) sweep / 2 times the slant.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/textform/cylinders_ellipsoids.h"
#include "quellan/textform/cylinder_measures.hpp"
#include "quellan/textform/vec3.hpp"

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
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    bs::CircularSamples samples;
    if (!bs::circular_samples(surface, &samples, rc)) return bs::trace(rc, "BSpconprop");
    const bs::Vec3(&P)[2][3] = samples.P;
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
    bs::Vec3 start, end;
    double angle = 0;
    if (!bs::circular_sweep(surface, samples, g, C[g], along, tol, &start, &end, &angle, rc))
        return bs::trace(rc, "BSpconprop");
    *small_radius = smaller;
    *large_radius = larger;
    *slant = std::sqrt((larger - smaller) * (larger - smaller) + h * h);
    *area = (larger + smaller) * angle / 2.0 * *slant;
    bs::store(start, start_radius_vec);
    bs::store(end, end_radius_vec);
}

} // extern "C"
