/* hulvane: B-spline curves (bspline_curve, common/bs_types.h) for the MA
 * arc-length routines: the Bezier span of a curve beginning at a parameter
 * and the first derivative.  Rational curves store weighted poles.  Status
 * word first, MA_SUCCESS on entry (see hv_vectors.h). */
#ifndef HV_CURVES_H
#define HV_CURVES_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* The piece of the curve from *t to the end of the knot span holding *t
 * (the span [knots[k], knots[k + 1]] with knots[k] <= *t < knots[k + 1]) as
 * a Bezier curve on [0, 1] in the caller's span record: order poles (and
 * weights when rational) in its arrays, knots order times 0 and order times
 * 1, num_boundaries 0; *t_next = knots[k + 1], where the next span begins.
 * A *t inside a span gives the right part of the span's de Casteljau
 * subdivision.  The record needs room for order poles, 2 order knots and,
 * when rational, order weights.  FALSE with MA_OUT_OF_RANGE for an order
 * above 16, an inconsistent curve, or *t outside [range start, range end). */
HULVANE_API bs_short MAbcbezsplit(bs_long *rc, const bspline_curve *curve, const double *t,
                                  bspline_curve *span, double *t_next);
/* d = the first derivative C'(*t) (quotient rule for a rational curve).
 * FALSE with MA_FAILURE when the curve cannot be evaluated there. */
HULVANE_API bs_short MAbcu1derivative(bs_long *rc, const bspline_curve *curve, const double *t,
                                      double *d);

BS_EXTERN_C_END

#endif
