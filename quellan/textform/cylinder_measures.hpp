// Measures of cylinder and cone surfaces (internal): the conic direction,
// the section, circular samples and sweeps, circle centres and angles.
#ifndef QUELLAN_TEXTFORM_CYLINDER_MEASURES_HPP
#define QUELLAN_TEXTFORM_CYLINDER_MEASURES_HPP

#include "common/bs_types.h"
#include "quellan/textform/vec3.hpp"

namespace bs {

// The surfaces have one direction of order 3 (rational quadratic arcs, the
// conic or circular direction) and one straight direction.

// The conic direction: 0 for u (u_order 3), 1 for v (v_order 3), -1 when
// neither has order 3.
int conic_direction(const bspline_surface *sf);

// What the section-based measures share: the section at the start of the
// straight direction, its first poles, the height and the conic found by
// BScncprop, with the characteristic points made relative to the centre
// (for a circle the six points are built from the section).
struct CylinderSection {
    Vec3 p0{}, p1{}, plast{}; // unweighted section poles 0, 1 and the last
    Vec3 centre{}, dir{};     // section centre, unit axis direction
    double height = 0, semi1 = 0, semi2 = 0, area = 0;
    double pts[18] = {};
};
// Extracts the section into `section` (caller's arrays for the conic
// direction's counts), writes *height_out as soon as the height is known,
// examines the conic (RC_INVALID for a kind other than ellipse or circle),
// writes the axis line from the centre to centre + height dir and computes
// the lateral area.  surface_weights: for the conic direction u the
// routine may take the first three weights from the surface (non-null),
// else from the section.  False with *rc set on failure.
bool measure_cylinder_section(const bspline_surface *sf, int conic_dir, bool surface_weights,
                              bspline_curve *section, bspline_curve *axis, double *height_out,
                              CylinderSection *out, bs_long *rc);

// Point of the surface at the circular parameter c and the straight
// parameter s (conic direction conic_dir); RC_FAILED when it fails.
bool circular_surface_point(const bspline_surface *sf, int conic_dir, double c, double s, Vec3 *out,
                            bs_long *rc);

// The six samples of the cylinder and cone measures: in the conic direction
// dir, whose range is [c0, c_end], the points P[k][i] at c0, c0 + L / 3 and
// c0 + 2 L / 3 (L = c_end - c0) on the first (k = 0) and last (k = 1)
// parameter ends[k] of the straight direction.  False with RC_INVALID when
// the surface has no conic direction, else with the code of
// circular_surface_point.
struct CircularSamples {
    int dir;
    double c_end;
    double ends[2];
    Vec3 P[2][3];
};
bool circular_samples(const bspline_surface *sf, CircularSamples *out, bs_long *rc);

// Radius vectors and sweep of the end k of sampled circles about their centre
// C: start = P[k][0] - C, end = E - C with E the point at c_end, swapped when
// the samples turn negatively about along; *angle the positive angle from
// start to end about along, 2 pi when E meets P[k][0] within tol (a closed
// surface).  False with the code of circular_surface_point.
bool circular_sweep(const bspline_surface *sf, const CircularSamples &samples, int k, const Vec3 &C,
                    const Vec3 &along, double tol, Vec3 *start, Vec3 *end, double *angle,
                    bs_long *rc);

// Centre of the circle through a, b, c in the plane of the unit normal n:
// the meeting point (BSxln) of the perpendicular bisectors of ab and bc.
// Failures keep the codes of the vector functions and of BSxln.
bool circle_centre(const Vec3 &a, const Vec3 &b, const Vec3 &c, const Vec3 &n, Vec3 *centre,
                   bs_long *rc);

// Angle in [0, 2 pi) from `from` to `to` turning positively about axis.
double positive_angle(const Vec3 &from, const Vec3 &to, const Vec3 &axis);

} // namespace bs

#endif
