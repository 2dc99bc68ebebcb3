/* Spans of B-spline curves and small numeric helpers: binomial
 * coefficients, integer powers, the floating modulus, the Bezier piece of
 * one span and its power (Taylor) coefficients on [0, 1].  Status words are
 * written only on failure (RC_INVALID for bad arguments). */
#ifndef VS_SPANS_H
#define VS_SPANS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Binomial coefficient C(*top, *bottom); 0 when *bottom < 0 or
 * *bottom > *top.  RC_INVALID for *top < 0, RC_OUT_OF_DOMAIN when the value
 * does not fit 32 bits. */
VARSELL_API bs_long BScomb(bs_long *rc, const bs_long *top, const bs_long *bottom);
/* x to the integer power n (negative n gives 1 / x^-n; RC_INVALID for
 * x = 0 with n < 0). */
VARSELL_API double BSpower(bs_long *rc, double x, bs_long n);
/* x mod m in [0, |m|) (x - |m| floor(x / |m|)); RC_INVALID for m = 0
 * (x returned). */
VARSELL_API double BSdmod(double x, double m, bs_long *rc);

/* Copies the piece of the curve over the span [knots[*span],
 * knots[*span + 1]] (order - 1 <= *span <= num_poles - 1, non-empty) into
 * out as a Bezier curve: order poles (weighted, with weights when
 * rational), knots order times knots[*span] then order times
 * knots[*span + 1], so its single span is at index order - 1.  out's pole,
 * knot and (when rational) weight arrays are the caller's, with room for
 * order poles and 2 order knots.  Options are accepted and have no effect.
 * TRUE. */
VARSELL_API bs_short BSextrcvspn(bs_long *rc, const bs_long *span, const bspline_curve *curve,
                                 bspline_curve *out, const bs_short *option1,
                                 const bs_short *option2);
/* Power coefficients of the span [knots[*span], knots[*span + 1]] on its
 * normalised parameter s in [0, 1]: order quadruples (x, y, z, w) constant
 * first, of the weighted coordinates and the weight (w = 1, 0, 0, ... for a
 * non-rational curve).  *aux receives 0.  Orders up to 64; coef has room
 * for 4 order values.  TRUE. */
VARSELL_API bs_short BSspnpow01(bs_long *rc, const bspline_curve *curve, const bs_long *span,
                                bs_long *aux, bs_short *order, double *coef);

BS_EXTERN_C_END

#endif
