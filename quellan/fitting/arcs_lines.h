/* Circular-arc and line approximations of planar curves. */
#ifndef QUELLAN_FITTING_ARCS_LINES_H
#define QUELLAN_FITTING_ARCS_LINES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* One entry of an arc chain: arc i runs from entry i's start to entry
 * i + 1's start about entry i's centre with entry i's radius. */
typedef struct arc_piece {
    double centre[3];
    double start[3];
    double radius;
} arc_piece;

/* Chain of tangent circular arcs within chord_height_tol of a planar curve
 * that turns one way; entries in blocks of 50 (blocks[0] the caller's,
 * blocks 1 .. 9 allocated here with BSdbgalloc, the caller frees them),
 * *count = arcs + 1 (the closing entry starts at the curve's end),
 * oriented_normal = normal or its negative, about which every arc turns
 * positively.  On failure *count = 0 and no block is left allocated. */
QUELLAN_API void BSapcnvcvac(const bspline_curve *curve, const double *normal,
                             arc_piece **blocks, bs_long *count, double *oriented_normal,
                             bs_long *rc);
/* Size of a row of n points (each divided by its weight when weights is not
 * null): the square root of the sum of squared legs from every
 * (n / 20 + 1)-th point.  Never fails. */
QUELLAN_API void BSapcmsqdst(bs_long n, const double *points, const double *weights,
                             double *result, bs_long *rc);

BS_EXTERN_C_END

#endif
