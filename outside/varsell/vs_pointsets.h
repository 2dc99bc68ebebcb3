/* Small tests and operations on point sets of the outside library varsell:
 * distinctness, planarity class with the plane, polar-angle comparison and
 * the weighting of poles.  Tolerances are read from BSparameters at each
 * call; every status word is cleared by the caller and written only on
 * failure. */
#ifndef VS_POINTSETS_H
#define VS_POINTSETS_H

#include "common/bs_types.h"
#include "outside/varsell/vs_lines.h" /* PTS_ codes */

BS_EXTERN_C_BEGIN

/* TRUE when |p - q| >= dist_tol. */
VARSELL_API bs_short BSdistnct2(bs_long *rc, const double *p, const double *q);

/* Class of count points (divided by their weights when weights is not
 * null) as BSptlnplan gives it within dist_tol, with the plane: plane[0..2]
 * is BSptlnplan's unit normal and plane[3] the offset d of the plane
 * n.x = d through the first point.  RC_INVALID for count < 1, null arrays
 * or a zero weight. */
VARSELL_API void BSplanar2(bs_long count, const double *points, const double *weights,
                           bs_long *point_class, double *plane, bs_long *rc);

/* Compares the polar angles of a and b about the origin, measured in the
 * plane of the coordinates axis1 and axis2 (0 x, 1 y, 2 z) from the
 * positive axis1 direction towards axis2, in [0, 2 pi).  *result is 1 when
 * a comes after b, 0 when both lie on one ray (cross product below rel_tol
 * times the product of the lengths, or both at the origin), -1 when a comes
 * before b.  A point at the origin has angle 0.  RC_INVALID for axes
 * outside 0..2 or equal axes. */
VARSELL_API void BScompare(bs_long *rc, const double *a, const double *b, const bs_long *axis1,
                           const bs_long *axis2, bs_long *result);

/* out[k] = weights[k] * in[k] for *count points of three doubles; out may
 * be in.  TRUE; FALSE with RC_INVALID for a negative count or null arrays. */
VARSELL_API bs_short BSwght_p(bs_long *rc, const double *in, const double *weights,
                              const bs_long *count, double *out);

BS_EXTERN_C_END

#endif
