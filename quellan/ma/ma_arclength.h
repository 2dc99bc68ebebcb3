/* MA arc length of Bezier and B-spline curves (bspline_curve records,
 * weighted poles when rational): the length of a Bezier curve from its start
 * to a parameter, the parameter of a Bezier curve or of a B-spline curve at
 * a given length from its start, and the insertion of a knot with a
 * multiplicity (Boehm's algorithm).  A Bezier curve here is a one-span curve
 * on [0, 1].  MA status word first (quellan/ma/ma_types.h). */
#ifndef QUELLAN_MA_ARCLENGTH_H
#define QUELLAN_MA_ARCLENGTH_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* *length = the arc length of the Bezier curve from its start to *t in
 * [0, 1] (varsell's BSarclength within arclen_tol).  When *tol is larger
 * than arclen_tol, arclen_tol is raised to *tol and stays raised after the
 * call.  *panel_bound is not used.  MA_OUT_OF_RANGE for t outside [0, 1],
 * MA_FAILURE when the length cannot be computed. */
QUELLAN_API bs_short MAbezarclen(bs_long *rc, const bspline_curve *curve, const double *tol,
                                 const bs_long *panel_bound, const double *t, double *length);
/* *t in [0, 1] where the length from the start reaches *length: inverse
 * Simpson integration of the speed with round((P / (2 tol))^(1/4)) panels
 * (P the length of the control polygon), at least 2 and at most
 * *panel_bound (MA_LIMITED when bounded).  A curve shorter than *length by
 * at most 2 tol gives t = 1 (TRUE), by more MA_OUT_OF_RANGE with t = 1.
 * MA_OUT_OF_RANGE with t = 0 for a negative length or a tolerance that is
 * not positive. */
QUELLAN_API bs_short MAbezparatlen(bs_long *rc, const bspline_curve *curve, const double *tol,
                                   const bs_long *panel_bound, const double *length, double *t);
/* The parameter of the B-spline curve (order at most 16) at *length from
 * its start, span by span (MAbezarclen, then MAbezparatlen on the span that
 * reaches it).  MA_OUT_OF_RANGE with t = the start for a negative length,
 * with t = the end for a length beyond the whole curve; MA_FAILURE when a
 * span cannot be split or measured; MA_LIMITED passed on from the spans. */
QUELLAN_API bs_short MAbcparatlen(bs_long *rc, const bspline_curve *curve, const double *tol,
                                  const bs_long *panel_bound, const double *length, double *t);
/* Inserts the knot *u (strictly inside the parameter range) *m times into
 * the curve by Boehm's algorithm; out may be the same record as in.  The
 * caller sizes out for n + m poles (and weights) and n + m + order knots.
 * MA_FAILURE for m < 1 or a resulting multiplicity above the order,
 * MA_OUT_OF_RANGE for u outside the range or a malformed record. */
QUELLAN_API bs_short MAbcukinsert(bs_long *rc, const bspline_curve *curve_in, const double *u,
                                  const bs_short *m, bspline_curve *curve_out);

BS_EXTERN_C_END

#endif
