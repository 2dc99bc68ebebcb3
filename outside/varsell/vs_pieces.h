/* Pieces of curves and points on them: the part of a B-spline curve between
 * two parameters by knot insertion, the parameter of a point on a curve,
 * and the axes of an ellipse curve.  Status words are written only on
 * failure. */
#ifndef VS_PIECES_H
#define VS_PIECES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The part of curve between *t0 < *t1 (clamped into its range) written into
 * out, whose arrays have room for k + order poles (and weights) and
 * k + 2 order knots, k the number of knots strictly between the two
 * parameters.  The piece keeps the parameters (knots start at *t0 and end
 * at *t1 with multiplicity order).  option is accepted and has no effect.
 * TRUE; FALSE with RC_INVALID for null or inconsistent records or
 * *t0 >= *t1, RC_NO_SCRATCH when the work arrays cannot be had. */
VARSELL_API bs_short BSactivsplt(bs_long *rc, const bspline_curve *curve, const double *t0,
                                 const double *t1, bspline_curve *out, const bs_short *option);

/* The parameter of the curve point nearest to point (*param) and *on = 1
 * when that point is within dist_tol of it.  TRUE; the evaluator's codes
 * otherwise. */
VARSELL_API bs_short BSprptoncv(bs_long *rc, const bspline_curve *curve, const double *point,
                                double *param, bs_short *on);

/* Axes of the ellipse (or circle) that the first span of an order-3
 * rational curve lies on, in the plane with the given unit normal: the
 * first (major) axis from a1s to a1e, the second from a2s to a2e, their
 * lengths twice the semi-axes.  *kind must be CONIC_ELLIPSE.  TRUE; FALSE
 * with RC_INVALID for another kind, a curve that is not order 3 rational
 * with a Bezier first span, or a first span that is no ellipse. */
VARSELL_API bs_short BSaxeslen(bs_long *rc, const bs_long *kind, const bspline_curve *curve,
                               const double *normal, double *a1s, double *a1e, double *a2s,
                               double *a2e, double *len1, double *len2);

BS_EXTERN_C_END

#endif
