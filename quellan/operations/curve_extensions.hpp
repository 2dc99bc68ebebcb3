// Extensions of curves (internal): the end to extend, the nearest surface
// hit, the circle of curvature at an end and the join of extension and curve.
#ifndef QUELLAN_OPERATIONS_CURVE_EXTENSIONS_HPP
#define QUELLAN_OPERATIONS_CURVE_EXTENSIONS_HPP

#include "common/bs_types.h"

namespace bs {

// The end of the curve to extend: the start when the first foot of the pick
// point lies below the middle parameter, else the end; *te its parameter.
// False with RC_NO_PERPENDICULAR when the pick point has no foot.
bool extension_end(const bspline_curve *curve, const double *pick, bool *at_start, double *te,
                   bs_long *rc);
// Index of the hit (n points) nearest to the surface point nearest ref;
// the first on a tie.
bool nearest_surface_hit(const bspline_surface *surface, const double *ref, bs_long n,
                         const double *points, bs_long *index, bs_long *rc);
// The full circle that continues the curve's curvature at te, starting at
// the end point P (written) and leaving it away from the curve.
bool curvature_circle(const bspline_curve *curve, bool at_start, double te, bspline_curve *circle,
                      double *P, bs_long *rc);
// Joins extension and curve (extension first at the start) into out and
// makes the weight at the extended end 1 for a rational result.
bool join_extension(const bspline_curve *extension, const bspline_curve *curve, bool at_start,
                    bspline_curve *out, bs_long *rc);

} // namespace bs

#endif
