/* Editing and querying B-spline curves: sorting tags, nearest points,
 * splitting at a parameter, point curves, break knots, one-sided
 * derivatives at knots, polylines through points, knot insertion to a
 * multiplicity and reparametrisation.
 *
 * Caller-supplied output records must have their arrays (poles, knots and,
 * when rational, weights) with the room stated for each routine.  Status
 * words are written only on failure: RC_INVALID for a null or inconsistent
 * record, a null output or a bad count; the evaluator's codes
 * (vs_eval.h) otherwise.  No routine keeps state between calls. */
#ifndef VS_CURVEEDIT_H
#define VS_CURVEEDIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* tags[0 .. *n - 1] receives the permutation that orders keys ascending
 * (stable: equal keys keep their order); keys are not changed.  TRUE;
 * FALSE with RC_INVALID for a null array or *n < 0, RC_NO_SCRATCH. */
VARSELL_API bs_short BStagsort(bs_long *rc, const bs_long *n, const double *keys, bs_long *tags);

/* Sorts values[first .. last] (both included) ascending in place; nothing
 * happens when last <= first.  The rest of the array is not touched. */
VARSELL_API void BSquicksort(bs_long first, bs_long last, double *values);

/* Nearest point of the curve to point: *t its parameter, foot the curve
 * point there, *dist the distance (sampling of every span, then Newton on
 * C'(t) . (C(t) - point) = 0).  TRUE. */
VARSELL_API bs_short BSmdstptcv(const bspline_curve *curve, const double *point, double *t,
                                double *foot, double *dist, bs_long *rc);

/* A curve of the given order collapsed to point: order poles at point,
 * weights 1 when rational, knots order times 0 then order times 1,
 * non-periodic, planar, not closed, no boundaries.  out has room for order
 * poles (and weights) and 2 order knots.  RC_INVALID for order < 1 or a
 * null argument. */
VARSELL_API void BSptcvgen(const double *point, bs_short order, bs_short rational,
                           bspline_curve *out, bs_long *rc);

/* The parts of the curve before and after *t, into first and second, each
 * with room for the source's pole count (and weights) and knot count.  Each
 * part keeps the curve's parameters over its interval (as BSactivsplt).  A
 * *t within the curve's knot tolerance (BScvkttol2) of an end leaves an
 * empty side, which becomes a point curve at that end (BSptcvgen).  *flag
 * is accepted and has no effect.  TRUE; FALSE with RC_INVALID also for a
 * parameter outside the range. */
VARSELL_API bs_short BScvsplit(bs_long *rc, const bspline_curve *curve, const double *t,
                               bspline_curve *first, bspline_curve *second, const bs_short *flag);

/* The break knots of a knot vector: the distinct interior values (strictly
 * inside the range knots[*order - 1] .. knots[*num_poles]) of multiplicity
 * at least *order - 1 (every interior knot of an order-2 curve), knots
 * closer than *knot_tol counted as one value.  values and mults need room
 * for num_poles + order entries.  TRUE. */
VARSELL_API bs_short BSfindmkts(bs_long *rc, const bs_short *order, const bs_long *num_poles,
                                const double *knots, const double *knot_tol, bs_long *count,
                                double *values, bs_long *mults);

/* Derivatives 0 .. *nder of the curve at *t from the span on its left
 * (ending at t) into left and from the span on its right (starting at t)
 * into right, 3 (*nder + 1) doubles each; at the range start both sides use
 * the first span, at its end the last.  With *unit nonzero every derivative
 * of order 1 and more is made a unit vector (a zero one stays zero).  TRUE;
 * FALSE with RC_INVALID for *nder outside 0 .. 8. */
VARSELL_API bs_short BScveval_b(bs_long *rc, const bspline_curve *curve, const double *t,
                                const bs_long *nder, const bs_short *unit, double *left,
                                double *right);

/* The order-2 curve through the *n >= 2 points (3 doubles each): poles the
 * points, knots 0, 0, 1/(n-1), ..., (n-2)/(n-1), 1, 1, non-rational,
 * planar flag from BStst_plan, phy_closed when the end points lie within
 * dist_tol.  out has room for *n poles and *n + 2 knots.  aux is accepted
 * and not used.  TRUE. */
VARSELL_API bs_short BSlininter(bs_long *rc, const bs_long *n, const double *points,
                                bspline_curve *out, bs_short *aux);

/* Raises the multiplicity of the interior knot *knot to *multiplicity
 * (capped at order - 1) by knot insertion in place; a knot of the curve
 * within knot_tol of *knot is that knot.  The curve's arrays must be owned
 * blocks (BSalloccv): they grow with BSdbgralloc (BSadd_kt2).  A value
 * outside the open range inserts nothing.  TRUE. */
VARSELL_API bs_short BSadd_kt(bs_long *rc, bspline_curve *curve, const double *knot,
                              const bs_long *multiplicity);

/* Maps the curve's knots linearly in place so that its range becomes
 * [t0, t1] (t0 < t1).  The shape is unchanged.  RC_INVALID for t0 >= t1 or
 * non-finite values. */
VARSELL_API void BSofrparcv(bspline_curve *curve, double t0, double t1, bs_long *rc);

BS_EXTERN_C_END

#endif
