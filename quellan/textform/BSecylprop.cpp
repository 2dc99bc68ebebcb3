// Measures of an elliptic or circular cylinder with its volume: the
// section conic (BScncprop) at the start of the straight direction, the
// height to the top pole, the lateral area as height times the section's
// arc length and the volume pi a b h.
#include "outside/varsell/vs_guard.hpp"
#include "common/bs_math.hpp"
#include "quellan/textform/cylinders_ellipsoids.h"
#include "quellan/textform/cylinder_measures.hpp"

namespace {
constexpr bs_long kMaxPoles = 7;
using bs::kPi;
} // namespace

extern "C" {

void BSecylprop(const bspline_surface *surface, bspline_curve *axis, double *height, double *area,
                double *volume, double *pt1, double *pt2, double *pt3, double *pt4, double *pt5,
                double *pt6, double *semi_axis1, double *semi_axis2, bs_long *rc) {
    *rc = RC_OK;
    double *pts[6] = {pt1, pt2, pt3, pt4, pt5, pt6};
    bool ok = surface && axis && height && area && volume && semi_axis1 && semi_axis2 &&
              surface->poles && surface->u_knots && surface->v_knots;
    for (double *p : pts) ok = ok && p;
    if (!ok || !surface->rational || !surface->weights) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSecylprop");
    }
    // A surface with no direction of order 3 has no conic section.
    const int dir = bs::conic_direction(surface);
    const bs_long n = dir == 0 ? surface->u_num_poles : surface->v_num_poles;
    if (dir < 0 || n > kMaxPoles || n < 3) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSecylprop");
    }
    double spoles[3 * kMaxPoles], sweights[kMaxPoles], sknots[kMaxPoles + 3];
    bspline_curve section{};
    section.poles = spoles;
    section.weights = sweights;
    section.knots = sknots;
    bs::CylinderSection cs;
    if (!bs::measure_cylinder_section(surface, dir, true, &section, axis, height, &cs, rc))
        return bs::trace(rc, "BSecylprop");
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 3; ++c) pts[k][c] = cs.pts[3 * k + c];
    *semi_axis1 = cs.semi1;
    *semi_axis2 = cs.semi2;
    *area = cs.area;
    *volume = cs.semi2 * cs.semi1 * cs.height * kPi;
}

} // extern "C"
