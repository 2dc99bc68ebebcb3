/* Bezier form of single spans and patches: extraction of one patch of a
 * surface, conversion of a one-span curve or one-patch surface to Bezier
 * form in place, and the piecewise Bezier form of a curve.  Rational
 * records keep their poles weighted; the weights are converted like a
 * fourth coordinate.  Status words are written only on failure
 * (RC_INVALID for a null or inconsistent record or a bad span index,
 * RC_NO_SCRATCH for refused scratch). */
#ifndef VS_BEZIERFORM_H
#define VS_BEZIERFORM_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Copies the piece of the surface over the u span [u_knots[*u_span],
 * u_knots[*u_span + 1]] and the v span likewise (each index between
 * order - 1 and num_poles - 1, the span non-empty) into out as a Bezier
 * patch: u_order x v_order poles (u fastest), knots order times each span
 * end.  out's pole, knot and (when rational) weight arrays are the caller's.
 * Options are accepted and have no effect.  TRUE; FALSE on failure. */
VARSELL_API bs_short BSextrsfpch(bs_long *rc, const bs_long *u_span, const bs_long *v_span,
                                 const bspline_surface *surface, bspline_surface *out,
                                 const bs_short *option1, const bs_short *option2);
/* A curve brought to clamped end knots in place (end knots of full
 * multiplicity, the same shape and pole count); a curve of one span
 * (num_poles == order) is so in Bezier form.  A curve already in that form
 * is unchanged.  TRUE; FALSE with RC_INVALID for a bad record,
 * RC_NO_SCRATCH. */
VARSELL_API bs_short BScnvtomkt(bs_long *rc, bspline_curve *curve);
/* The same for a surface of one span in each direction. */
VARSELL_API bs_short BSscnvtomkt(bs_long *rc, bspline_surface *surface);
/* Writes into out the same curve with every distinct interior knot (knots
 * closer than the curve's knot tolerance count as one) raised to
 * multiplicity order - 1 and clamped ends, so that it is a chain of Bezier
 * pieces with (spans)(order - 1) + 1 poles.  out is the caller's record
 * with room for (p - k)(k - 1) + k poles (k the order, p the pole count)
 * and that many plus k knots.  Orders 2 and above (RC_INVALID for 1). */
VARSELL_API void BScvincktm(const bspline_curve *curve, bspline_curve *out, bs_long *rc);

BS_EXTERN_C_END

#endif
