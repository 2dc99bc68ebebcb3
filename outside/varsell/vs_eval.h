/* Evaluation of B-spline curves and surfaces: points and derivatives by the
 * de Boor recurrences of the basis functions; rational records (poles stored
 * multiplied by their weights) are divided out by the quotient rule.
 *
 * Common rules of every routine here:
 * - The parameter range is knots[order - 1] .. knots[num_poles].  A
 *   parameter is evaluated in the knot span that holds it; at the last knot
 *   (or beyond) the last non-empty span is used, below the first knot the
 *   first non-empty span, so values outside the range continue the end
 *   polynomials.  A periodic direction first wraps the parameter into its
 *   range.
 * - Failures (the status word is written only on failure, except by
 *   BSsfarrev0, which as an evaluator callback also writes RC_OK):
 *   RC_INVALID for a null record or array, a count below 0 or an
 *   inconsistent record (order outside 1..64, fewer poles than the order,
 *   num_knots != num_poles + order, an empty parameter range, a rational
 *   record without weights) or a non-finite parameter; RC_NEGATIVE_COUNT for
 *   a negative derivative count; RC_WEIGHT_TOO_SMALL when the weight function
 *   vanishes at the parameter; RC_NO_SCRATCH when the grid routines cannot
 *   get their work block.  Outputs are unspecified on failure.
 * - No routine keeps state between calls; all are reentrant. */
#ifndef VS_EVAL_H
#define VS_EVAL_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Point and derivatives of a curve at t: out[3k .. 3k+2] is the k-th
 * derivative, k = 0 .. nder (3 * (nder + 1) doubles).  TRUE on success. */
VARSELL_API bs_short BScveval(const bspline_curve *curve, double t, bs_long nder, double *out,
                              bs_long *rc);

/* Point and partial derivatives of a surface at (u, v): with m = nder + 1,
 * the derivative taken i times in u and j times in v is the 3-vector at
 * out[3 * (j * m + i)], i, j = 0 .. nder (so nder = 1 gives S, Su, Sv, Suv).
 * TRUE on success. */
VARSELL_API bs_short BSsfeval(const bspline_surface *surface, double u, double v, bs_long nder,
                              double *out, bs_long *rc);

/* Cartesian points of a curve at the n parameters, 3 doubles per point. */
VARSELL_API bs_short BScvarrev0(bs_long *rc, const bspline_curve *curve, const double *params,
                                bs_long n, double *points);

/* Homogeneous points of a curve at the n parameters, 4 doubles per point:
 * (x w, y w, z w, w), with w = 1 for a non-rational curve. */
VARSELL_API bs_short BScvarrev0w(const bspline_curve *curve, bs_long n, const double *params,
                                 double *out, bs_long *rc);

/* Cartesian points of the surface ctx (a bspline_surface) at every pair
 * (u[i], v[j]), i < nu, j < nv, u index fastest: the point at (u[i], v[j])
 * is xyz[3 * (j * nu + i)].  Sets *rc to RC_OK on success.  This is a
 * surface_eval_fn.  Returns TRUE on success. */
VARSELL_API bs_short BSsfarrev0(bs_long *rc, void *ctx, bs_long nu, const double *u, bs_long nv,
                                const double *v, double *xyz);

BS_EXTERN_C_END

#endif
