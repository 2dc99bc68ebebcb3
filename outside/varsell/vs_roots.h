/* Roots of real polynomials in the power basis (coefficients constant term
 * first).  These routines write the status word only on failure and never
 * trace. */
#ifndef VS_ROOTS_H
#define VS_ROOTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* All complex roots of coef[0] + coef[1] t + ... + coef[*degree] t^*degree.
 * In: *degree >= 0, re and im hold at least *degree doubles.  Out: *degree
 * is the number of roots written (exactly-zero leading coefficients are
 * dropped first, so it may be smaller than the degree passed).  A real root
 * has im exactly 0.0; complex roots come in adjacent conjugate pairs, the
 * one with positive imaginary part first; roots are ordered by real part.
 * A conjugate pair whose real part is a root of the polynomial and of its
 * derivative within the rounding error of evaluation is reported as a
 * double real root.  Returns TRUE when at least one root was written.
 * No roots (a constant polynomial): *degree = 0, status RC_FAILED, FALSE.
 * RC_INVALID for null pointers, a negative degree or non-finite
 * coefficients; RC_NO_SCRATCH when scratch memory is lacking; RC_FAILED
 * when the eigenvalue iteration does not settle (then FALSE, *degree 0).
 * Method: estimates in closed form for the cubic (a real root by Newton
 * steps that converge monotonically from beyond it, the rest from the
 * deflated quadratic) and the quartic (Ferrari's factorisation through the
 * largest root of its resolvent cubic; not for nearly even quartics nor
 * for pairs on the imaginary axis), otherwise the eigenvalues of the
 * balanced companion matrix (Francis double-shift QR, the first sweep
 * shifted by the roots of the three lowest terms); each estimate then
 * polished by Newton's method on the coefficients. */
VARSELL_API bs_short BSrpoly(bs_long *rc, const double *coef, bs_short *degree, double *re,
                             double *im);

/* The distinct real roots in [*low, *high] of the polynomial of degree
 * *degree (coefficients constant term first), in increasing order, written
 * to roots, which must hold *degree doubles.  A double (touching) root is
 * found when the polynomial vanishes there within its rounding error; it
 * is written once.  *count = -1 when every coefficient is zero (no roots
 * written).  RC_INVALID (FALSE, *count 0) for null pointers, a negative
 * degree, non-finite input or *low > *high; RC_NO_SCRATCH when scratch is
 * lacking.  Otherwise TRUE. */
VARSELL_API bs_short BSpoly3(bs_long *rc, const bs_short *degree, const double *coef,
                             const double *low, const double *high, bs_short *count, double *roots);

/* Roots of the quadratic, cubic and quartic c[0] + c[1] t + ...: BSrpoly's
 * conventions (real roots with im exactly 0, conjugate pairs adjacent,
 * ordered by real part); re and im hold 2, 3 or 4 doubles.  When leading
 * coefficients vanish the missing roots are written as the largest finite
 * double with im 0 (roots at infinity).  BSrpoly2 takes no status word and
 * writes two NaNs for a constant; BSrpoly3/4 report BSrpoly's codes. */
VARSELL_API void BSrpoly2(const double *c, double *re, double *im);
VARSELL_API void BSrpoly3(const double *c, double *re, double *im, bs_long *rc);
VARSELL_API void BSrpoly4(const double *c, double *re, double *im, bs_long *rc);

BS_EXTERN_C_END

#endif
