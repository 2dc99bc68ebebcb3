/* Axis-aligned boxes of point sets (outside library
 * varsell).  Status words are written only on failure. */
#ifndef VS_BOXES_H
#define VS_BOXES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Box of *count points (3 doubles each), each divided by its weight when
 * weights is not null: min and max receive the componentwise extremes.
 * TRUE; FALSE with RC_INVALID for a count below 1, null arrays or
 * non-finite points, RC_WEIGHT_TOO_SMALL for a weight of 0. */
VARSELL_API bs_short BSbx2(bs_long *rc, const bs_long *count, const double *points,
                           const double *weights, double *min, double *max);
/* Squared distance from point to the box [min, max] (0 inside it). TRUE;
 * FALSE with RC_INVALID for null arguments. */
VARSELL_API bs_short BSbx3(bs_long *rc, const double *point, const double *min, const double *max,
                           double *dist_sq);

BS_EXTERN_C_END

#endif
