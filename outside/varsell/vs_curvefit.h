/* Non-rational refits of curves.  Status words are written only on
 * failure: RC_INVALID for a null or inconsistent record or bad argument,
 * RC_NO_MEMORY when the result cannot be allocated, RC_NO_SCRATCH for
 * refused scratch, RC_IMPRECISE when the tolerance cannot be met within
 * 4096 poles. */
#ifndef VS_CURVEFIT_H
#define VS_CURVEFIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* A new non-rational curve of order `order` (2 .. 16) over [t0, t1], a
 * sub-range of the curve's range, in *fitted (BSalloccv; free with
 * BSfreecv).  A non-rational curve of order at most `order` over exactly
 * its own range is raised exactly.  Any other curve is fitted by least
 * squares to its points at the same parameters, on knots that keep the
 * curve's interior knot values and, for a curve of lower continuity there,
 * a knot of multiplicity order - 1; the first trial has an extra knot at
 * t_mid (inside the range), and spans whose deviation exceeds
 * chord_height_tol are halved until the sampled deviation is within it.
 * keep_ends nonzero makes the fit pass through both end points. */
VARSELL_API void BSftnrcvtcv(const bspline_curve *curve, bs_short order, double t0, double t1,
                             double t_mid, bs_short keep_ends, bspline_curve **fitted, bs_long *rc);

BS_EXTERN_C_END

#endif
