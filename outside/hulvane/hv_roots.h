/* hulvane: polynomial values, real roots of polynomials and the Newton
 * iteration of the MA family.  Polynomials are a degree and degree + 1
 * coefficients, highest power first.  Status word first, MA_SUCCESS on entry
 * (see hv_vectors.h). */
#ifndef HV_ROOTS_H
#define HV_ROOTS_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* Callback of MAnewraphson: writes the function value *f and its derivative
 * *df at *t; returns TRUE, or FALSE when it cannot. */
typedef bs_short (*ma_newton_fn)(void *user_data, double *t, double *f, double *df);

/* *value = the polynomial at *x (Horner).  FALSE with MA_OUT_OF_RANGE for a
 * negative degree. */
HULVANE_API bs_short MAevalpoly(bs_long *rc, const double *x, const bs_short *degree,
                                const double *coefficients, double *value);
/* The distinct real roots, in ascending order, into roots (room for degree
 * values), their number into *n.  Leading coefficients that are exactly 0
 * lower the degree.  A multiple root is reported ONCE: a stationary point x
 * of the polynomial where |p(x)| <= 1e-13 x sum |c_i x^i| is taken as a
 * root; estimates of a root of multiplicity m, split by the rounding, are
 * merged into one where p has no certain sign between them.  Method: for
 * degree 3, from 12, and between where the coefficients satisfy Newton's
 * inequalities (as when every root is real), all complex roots are
 * estimated (BSrpoly: closed forms for the cubic and the quartic,
 * eigenvalues of the companion matrix above, polished); points of certain sign of p between
 * the real estimates and the real parts of pairs near the axis bracket
 * each simple root (its polished estimate, refined as below should it lie
 * outside), and the estimates of a cluster are taken by the touching test
 * (the cascade searches a cluster whose estimates fail it).  Otherwise the roots of the derivative (recursively)
 * split the line into monotone pieces, bounded by Fujiwara's bound on the
 * roots.  In each bracket with a sign change Newton steps that stay inside
 * the shrinking bracket (bisection when a step leaves it or converges
 * slowly) refine the root until a step falls below the rounding of the
 * root.
 * FALSE with n = 0: MA_DEGENERATE when every coefficient is 0, MA_NO_SOLUTION
 * when there is no real root (also a nonzero constant), MA_OUT_OF_RANGE for
 * a non-finite coefficient, a negative degree or one above 32. */
HULVANE_API bs_short MArpoly(bs_long *rc, const bs_short *degree, const double *coefficients,
                             bs_short *n, double *roots);
/* Newton iteration t <- t - f(t) / f'(t) from *start: converged when a step
 * is at most *tol in size or f(t) = 0 exactly, TRUE.  FALSE with
 * MA_NOT_REACHED when f' = 0, a value is not finite, or *max_iterations steps
 * did not converge; MA_FAILURE when the callback returns FALSE;
 * MA_OUT_OF_RANGE for *max_iterations < 1 or a negative tolerance.  *result
 * receives the last iterate on every path. */
HULVANE_API bs_short MAnewraphson(bs_long *rc, const double *start, const double *tol,
                                  const bs_long *max_iterations, void *user_data,
                                  ma_newton_fn callback, double *result);

BS_EXTERN_C_END

#endif
