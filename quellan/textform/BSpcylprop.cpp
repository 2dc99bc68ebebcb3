// Measures of a partial circular cylinder: three circular samples at each
// end of the straight direction give the end centres (chord bisectors),
// the radius and height, the sweep as the positive angle about the axis
// from the start to the end radius vector, and the area r h sweep.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/cylinders_ellipsoids.h"
#include "quellan/textform/cylinder_measures.hpp"
#include "quellan/textform/vec3.hpp"

extern "C" {

void BSpcylprop(const bspline_surface *surface, bspline_curve *axis, double *height, double *radius,
                double *area, double *start_radius_vec, double *end_radius_vec, bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !axis || !height || !radius || !area || !start_radius_vec || !end_radius_vec ||
        !surface->u_knots || !surface->v_knots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpcylprop");
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    bs::CircularSamples samples;
    if (!bs::circular_samples(surface, &samples, rc)) return bs::trace(rc, "BSpcylprop");
    const bs::Vec3(&P)[2][3] = samples.P;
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
    bs::Vec3 start, end;
    double angle = 0;
    if (!bs::circular_sweep(surface, samples, 0, C[0], C[1] - C[0], tol, &start, &end, &angle, rc))
        return bs::trace(rc, "BSpcylprop");
    *radius = r;
    *area = r * h * angle;
    bs::store(start, start_radius_vec);
    bs::store(end, end_radius_vec);
}

} // extern "C"
