/* Iso-parameter curves of B-spline surfaces (outside library varsell). */
#ifndef VS_ISOCURVE_H
#define VS_ISOCURVE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The iso-parameter curve of the surface at *value: direction 1 fixes u
 * (the curve runs in v), direction 2 fixes v (the curve runs in u).  The
 * curve takes the order, knots, periodic, non_uniform and phy_closed flags
 * of the running direction and the surface's rational flag; its weighted
 * poles are the combinations of the surface's weighted poles with the
 * B-spline basis of the fixed direction at *value (a value outside the
 * range continues the end pieces), so the curve is exactly the surface's
 * restriction.  planar and num_boundaries are set to 0.  The caller
 * supplies the curve's pole, knot and (when rational) weight arrays.  option
 * must be 0.  TRUE; FALSE with RC_INVALID for a bad direction or option, a
 * null or inconsistent record or missing arrays, a non-finite value. */
VARSELL_API bs_short BSconstprcv(bs_long *rc, const bspline_surface *surface, bs_short direction,
                                 const double *value, bs_short option, bspline_curve *curve);

BS_EXTERN_C_END

#endif
