/* Ellipses of the outside library gostrin: the full ellipse from its centre
 * and axis ends as a rational B-spline, and the conversion between the polar
 * angle of an ellipse point and its parameter angle.  Angles in radians.
 * Status words are written only on failure. */
#ifndef GS_ELLIPSES_H
#define GS_ELLIPSES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Modes of BSphyparang. */
enum { GS_PARAM_TO_POLAR = 0, GS_POLAR_TO_PARAM = 1 };

/* For the ellipse (a cos t, b sin t), a, b > 0: mode GS_POLAR_TO_PARAM
 * gives the parameter angle t of the point whose polar angle is angle
 * (t = atan2(a sin angle, b cos angle)); mode GS_PARAM_TO_POLAR the polar
 * angle of the point of parameter angle.  The result lies in [0, 2 pi).
 * TRUE; FALSE with RC_INVALID for a semi-axis not above zero_tol, a
 * non-finite angle or another mode. */
GOSTRIN_API bs_short BSphyparang(double a, double b, double angle, bs_short mode, double *result,
                                 bs_long *rc);

/* The whole ellipse with centre centre[3] whose axes end at axis1[3] and
 * axis2[3] (conjugate semi-diameters centre->axis1 and centre->axis2; the
 * principal axes when perpendicular), starting at axis1 and running toward
 * axis2: order 3, three rational quadratic spans, 7 poles, 7 weights and 10
 * knots over [0, 1], written into the caller's record.  TRUE; FALSE with
 * RC_INVALID for null or non-finite input or dependent axes. */
GOSTRIN_API bs_short BSellctaxrm(bs_long *rc, const double *centre, const double *axis1,
                                 const double *axis2, bspline_curve *curve);

BS_EXTERN_C_END

#endif
