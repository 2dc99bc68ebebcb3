// Measures of an elliptic or circular cylinder, whole or partial: the
// section at the start of the straight direction gives the conic
// (BScncprop), the height is the distance to the top pole, the lateral
// area the height times the section's arc length, and the start and end
// radius vectors are ordered to turn positively about the axis.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/cylinders_ellipsoids.h"
#include "quellan/textform/cylinder_measures.hpp"
#include "quellan/textform/vec3.hpp"

namespace {
constexpr bs_long kLocalPoles = 12;
}

extern "C" {

void BSpecylprop(const bspline_surface *surface, bspline_curve *axis, double *height, double *area,
                 double *pt1, double *pt2, double *pt3, double *pt4, double *pt5, double *pt6,
                 double *semi_axis1, double *semi_axis2, double *start_radius_vec,
                 double *end_radius_vec, bs_long *rc) {
    *rc = RC_OK;
    double *pts[6] = {pt1, pt2, pt3, pt4, pt5, pt6};
    bool ok = surface && axis && height && area && semi_axis1 && semi_axis2 && start_radius_vec &&
              end_radius_vec && surface->poles && surface->u_knots && surface->v_knots;
    for (double *p : pts) ok = ok && p;
    // The conic is read from the weights: a non-rational surface has none.
    if (!ok || !surface->rational || !surface->weights) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpecylprop");
    }
    const int dir = bs::conic_direction(surface);
    if (dir < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpecylprop");
    }
    const bs_long n = dir == 0 ? surface->u_num_poles : surface->v_num_poles;
    if (n < 3) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpecylprop");
    }
    double lpoles[3 * kLocalPoles], lweights[kLocalPoles], lknots[kLocalPoles + 3];
    const bool big = n > kLocalPoles;
    bs::ScratchArray<double> spoles(big ? 3 * (size_t)n : 0, rc);
    bs::ScratchArray<double> sweights(big ? (size_t)n : 0, rc);
    bs::ScratchArray<double> sknots(big ? (size_t)n + 3 : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpecylprop");
    bspline_curve section{};
    section.poles = big ? spoles.data() : lpoles;
    section.weights = big ? sweights.data() : lweights;
    section.knots = big ? sknots.data() : lknots;

    bs::CylinderSection cs;
    if (!bs::measure_cylinder_section(surface, dir, false, &section, axis, height, &cs, rc))
        return bs::trace(rc, "BSpecylprop");
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 3; ++c) pts[k][c] = cs.pts[3 * k + c];
    *semi_axis1 = cs.semi1;
    *semi_axis2 = cs.semi2;
    bs::Vec3 start = cs.p0 - cs.centre, end = cs.plast - cs.centre;
    const bs::Vec3 mid = cs.p1 - cs.centre;
    const bs::Vec3 along = bs::vec3(axis->poles + 3) - bs::vec3(axis->poles);
    if (bs::dot(bs::cross(start, mid), along) < 0.0) {
        const bs::Vec3 t = start;
        start = end;
        end = t;
    }
    bs::store(start, start_radius_vec);
    bs::store(end, end_radius_vec);
    *area = cs.area;
}

} // extern "C"
