/* Feet of perpendiculars on curves, curvature centres, and the joining,
 * continuation and end-weight normalisation of curves (outside library
 * varsell).  Status words are written only on failure: RC_INVALID for a
 * null or inconsistent record or argument, RC_NO_MEMORY / RC_NO_SCRATCH for
 * refused memory, the evaluator's codes otherwise.  No routine keeps state
 * between calls. */
#ifndef VS_EXTEND_H
#define VS_EXTEND_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Feet of the perpendiculars from point to the curve: the parameters in
 * the range where (C(t) - point) . C'(t) changes sign or vanishes (within
 * dist_tol |C'|), refined by bisection; at a range end only where it
 * vanishes (the seam of a closed curve counts once).  *count the number found (0 when none), *t the parameter of the
 * nearest foot and *aux (may be null) its distance.  point2 is accepted and
 * not read.  TRUE. */
VARSELL_API bs_short BSperpa(bs_long *rc, const bspline_curve *curve, const double *point,
                             const double *point2, bs_short *count, double *t, double *aux);
/* Curvature at *t: the point, unit tangent, unit principal normal, the
 * curvature, its radius, the centre of curvature (point + radius normal)
 * and the unit binormal.  RC_INVALID where the curvature is at most
 * zero_tol times the speed (a straight point has no centre), RC_ZERO_LENGTH
 * where C' vanishes.  TRUE. */
VARSELL_API bs_short BSrdcencrcv(bs_long *rc, const bspline_curve *curve, const double *t,
                                 double *point, double *tangent, double *normal, double *curvature,
                                 double *radius, double *centre, double *binormal);
/* out = scalar * v (out may be v). */
VARSELL_API void BSmvecsclr(bs_long *rc, double scalar, const double *v, double *out);
/* Joins second to the end of first into out: both at the larger order,
 * clamped, and oriented so that the first's end meets the second's start
 * within dist_tol (the first is reversed when its start meets the second's
 * start, the second when its end meets the first's end, both when the
 * first's start meets the second's end; ends that meet nowhere are joined
 * as given); the second's knots shifted to start at the first's end, the
 * joint a knot of multiplicity order - 1 whose pole is the midpoint of the
 * two end points; a rational part's weights scaled so the weights agree at
 * the joint (the curves are unchanged by that).  out is rational when
 * either is.  out's arrays are the caller's with room for the joined
 * counts: n1 + n2 - 1 poles (and weights) and that plus order knots, n the
 * pole counts after raising.  TRUE. */
VARSELL_API bs_short BSmerge_cv(bs_long *rc, const bspline_curve *first,
                                const bspline_curve *second, bspline_curve *out);
/* Copies in to out (out may be in) with the weights (and weighted poles) of a
 * rational curve divided by its weight at the start (selector 0) or at the
 * end (any other selector), so that end weight is 1; the curve is the
 * same.  A non-rational curve is copied.  out has room for in's arrays. */
VARSELL_API bs_short BSchgcvewlr(const bspline_curve *in, bspline_curve *out, bs_short selector,
                                 bs_long *rc);
/* The curve continued from its end nearer to end_point (the start or the
 * end point of the curve) to target by one added span of the curve's order:
 * the span leaves the end tangent to the curve with the same speed (its
 * first inner pole on the end tangent at a (order - 1)-th of the distance to
 * the target) and reaches the target; the added parameter length is the
 * distance over the end speed.  Written into out with BSmerge_cv's room
 * (num_poles + order - 1 poles). */
VARSELL_API bs_short BSpolyxttpt(bs_long *rc, const bspline_curve *curve, const double *end_point,
                                 const double *target, bspline_curve *out);

/* Joins second to the end of first as given (no reversal): BSmerge_cv's
 * join, the second's parameters shifted to start at the first's end (no
 * shift when they already do). */
VARSELL_API bs_short BScomb2cvs(const bspline_curve *first, const bspline_curve *second,
                                bspline_curve *out, bs_long *rc);
/* The polynomial of one span of the curve (its last span for *end nonzero,
 * its first for 0) continued by the span's own parameter length beyond that
 * end: out is one Bezier span of the curve's order over [a, b + (b - a)]
 * (or [a - (b - a), b]), its poles the blossoms of the span's piece, so it
 * equals the curve over the span.  out has room for order poles (weights)
 * and 2 order knots. */
VARSELL_API bs_short BSpoly_ext(bs_long *rc, const bspline_curve *curve, const bs_short *end,
                                bspline_curve *out);

/* One new curve *merged (BSalloccv; the caller frees it) through the count
 * >= 1 curves in the order given, each following the one before end to
 * start: every curve clamped and raised to the largest order, curve k
 * mapped linearly onto [k / count, (k + 1) / count], consecutive curves
 * joined as BScomb2cvs joins them (a knot of multiplicity order - 1 whose
 * pole is the midpoint of the two end points, rational weights scaled to
 * agree there).  Rational when any curve is; phy_closed when its ends meet
 * within dist_tol; planar when every curve is.  RC_INVALID for a count
 * below 1 or a null or inconsistent curve, RC_NO_MEMORY. */
VARSELL_API void BSmergarrcv(bs_long count, bspline_curve **curves, bspline_curve **merged,
                             bs_long *rc);

/* Connectivity of count curves in chain order: *gaps = the number of
 * consecutive pairs whose end and start points are more than dist_tol
 * apart, the pair last .. first included when closed is nonzero.  The work
 * arrays hold 3 entries per curve: work_doubles[3 i .. 3 i + 2] receive the
 * end point of curve i, work_longs[3 i] 1 when a gap follows curve i (else
 * 0) and work_longs[3 i + 1], [3 i + 2] 0.  RC_INVALID for a negative
 * count or a null or inconsistent curve, BScveval's codes. */
VARSELL_API void BStstcvcnct(bs_long count, bspline_curve **curves, bs_short closed,
                             bs_long *work_longs, bs_long *gaps, double *work_doubles, bs_long *rc);

BS_EXTERN_C_END

#endif
