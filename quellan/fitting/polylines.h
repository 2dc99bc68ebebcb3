/* Polylines inside a tolerance band about a planar curve: the band reaches
 * a from the curve on the side of a reference point and b on the other. */
#ifndef QUELLAN_FITTING_POLYLINES_H
#define QUELLAN_FITTING_POLYLINES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Polyline from the curve's start to its end point whose inner vertices lie
 * on the band's middle line and whose chords keep max(a, b) / 20 (plus
 * dist_tol) from both band edges; a straight curve gives its end points,
 * an order-2 curve its poles.  *points (BSdbgalloc, *count points) belongs
 * to the caller.  The curve's tangent must not reverse.  RC_INVALID for
 * both widths below zero_tol, a negative or non-finite width, or a curve
 * that is none of straight, order 2 or planar. */
QUELLAN_API void BSiotlstrcv(const bspline_curve *curve, double a, double b,
                             const double *ref_point, bs_long *count, double **points, bs_long *rc);

/* As BSiotlstrcv for a curve with cusps: the curve is cut at its cusps
 * (tangent direction jumps at knots, those at the ends ignored), each piece
 * is stroked with a reference point on the reference side of it, and the
 * polylines are joined, each cusp point once. */
QUELLAN_API void BSiotstrkcv(const bspline_curve *curve, double a, double b,
                             const double *ref_point, bs_long *count, double **points, bs_long *rc);

BS_EXTERN_C_END

#endif
