/* Rounding of the corner where three straight edges with circular fillets
 * meet: the fillets' cross-section arcs as rational quadratic boundary
 * curves and a rational biquadratic corner patch bounded by them. */
#ifndef QUELLAN_CORNER_BLEND_H
#define QUELLAN_CORNER_BLEND_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Corner patch at vertex p of the edges towards q, r and s with fillet
 * radii R1, R2, R3; flag 1 gives a three-sided patch, flags 2 and 3 a
 * four-sided one with the fourth boundary curve4.  Every record is the
 * caller's: patch with room for 16 poles, 16 weights, 7 + 7 knots, curves
 * with room for 4 poles, 4 weights and 7 knots (curve4 used by flags 2 and
 * 3 only).  RC_ZERO_LENGTH for an edge point at p or parallel edges,
 * RC_INVALID for a flag other than 1..3, a radius that is not positive or
 * three edges in one plane, RC_FAILED for flag 2 without a dominant
 * fillet. */
QUELLAN_API void BSrndlincrn(const double *p, const double *q, const double *r, const double *s,
                             double R1, double R2, double R3, bs_short flag, bspline_surface *patch,
                             bspline_curve *curve1, bspline_curve *curve2, bspline_curve *curve3,
                             bspline_curve *curve4, bs_long *rc);

BS_EXTERN_C_END

#endif
