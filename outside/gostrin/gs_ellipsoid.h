/* Ellipsoids of revolution of the outside library gostrin as exact
 * rational biquadratic B-spline surfaces. */
#ifndef GS_ELLIPSOID_H
#define GS_ELLIPSOID_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The ellipsoid of revolution about the line through centre along axis,
 * with semi-axis |axis| along it and radius across it, written into a
 * caller-supplied surface with room for 45 poles, 45 weights, 8 u knots
 * and 12 v knots.  Layout: u_order = v_order = 3, 5 x 9 poles, u knots
 * 0 0 0 .5 .5 1 1 1 (the half meridian from centre + axis to
 * centre - axis), v knots 0 0 0 .25 .25 .5 .5 .75 .75 1 1 1 (the full
 * parallel circle, starting at centre + radius e1 and turning positively
 * about axis, e1 a unit vector perpendicular to axis), weights
 * wu_i wv_j with wu = 1 s 1 s 1 and wv = 1 s 1 s 1 s 1 s 1 (s = sqrt(2)/2),
 * poles multiplied by their weights, rational, v_phy_closed 1, pos_orient
 * 1, every other flag 0, no boundaries.  RC_ZERO_LENGTH for a zero axis;
 * RC_INVALID for a radius that is not positive and finite, non-finite
 * input, or a null surface or array. */
GOSTRIN_API void BSellpsd1(const double *centre, const double *axis, double radius,
                           bspline_surface *surface, bs_long *rc);

BS_EXTERN_C_END

#endif
