/* Weights of rational curves in the outside library varsell. */
#ifndef VS_WEIGHTS_H
#define VS_WEIGHTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Writes src into dst (room for src's poles, weights and knots) with every
 * weight and stored pole divided by the first weight, so that the first
 * weight becomes 1 and the shape and parametrisation are unchanged (a
 * common factor of the homogeneous coordinates).  A non-rational src is
 * copied.  RC_INVALID for null or inconsistent records,
 * RC_WEIGHT_TOO_SMALL for a first weight of 0. */
VARSELL_API void BSchgcvewts(const bspline_curve *src, bspline_curve *dst, bs_long *rc);

BS_EXTERN_C_END

#endif
