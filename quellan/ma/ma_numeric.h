/* MA numerical kernels: real roots of a polynomial by Muller's method with
 * deflation, composite Simpson integration of a callback and its inverse,
 * the generalised inverse of a matrix and the scaling of a 4 x 4 frame.
 * MA status word first (quellan/ma/ma_types.h); every argument a pointer. */
#ifndef QUELLAN_MA_NUMERIC_H
#define QUELLAN_MA_NUMERIC_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* Appends up to *wanted new real roots of the polynomial (degree,
 * coefficients highest first) to roots[0 .. *count - 1], which take part in
 * the deflation; *count is updated.  *use_start nonzero: the slots from
 * *count on hold starting values.  *max_iterations evaluations per root;
 * tolerances[0] relative step, [1] absolute value (0 switches a test off).
 * roots must have room for *count + *degree values.  MA_LIMITED (TRUE) when
 * fewer roots than wanted were found; FALSE only after a failure. */
QUELLAN_API bs_short MArootpoly(bs_long *rc, const bs_short *degree, const double *coefficients,
                                bs_short *count, const bs_short *wanted, const bs_short *use_start,
                                double *roots, const bs_short *max_iterations,
                                const double *tolerances);
/* *integral = composite Simpson rule of fn over [a, b] with *n panels
 * (2n + 1 calls).  MA_OUT_OF_RANGE for n < 1 or b < a, MA_FAILURE when fn
 * returns FALSE. */
QUELLAN_API bs_short MAintegration(bs_long *rc, const double *a, const double *b, const bs_long *n,
                                   ma_integrand_fn fn, void *user_data, double *integral);
/* *x in [a, b] where the Simpson integral from a reaches *target (the
 * integrand taken as linear on the panel where it is reached).  When the
 * target exceeds the whole integral: MA_NOT_REACHED, FALSE, and *x receives
 * the whole integral.  Other failures as MAintegration. */
QUELLAN_API bs_short MAinvintegration(bs_long *rc, const double *a, const double *b,
                                      const bs_long *n, ma_integrand_fn fn, void *user_data,
                                      const double *target, double *x);
/* X (n x m) = generalised (Moore-Penrose) inverse of A (m x n), by the
 * numerical rank of Gram-Schmidt and a full-rank factorisation; the zero
 * matrix gives X = 0.  TRUE when the status is MA_SUCCESS; MA_FAILURE for a
 * singular product, MA_NO_MEMORY when scratch fails.  Never traces. */
QUELLAN_API bs_short MAginvmx(bs_long *rc, const bs_short *m, const bs_short *n, const double *A,
                              double *X);
/* out = M with rows 0..2 of its rotation part scaled by scale[0..2], the
 * translation and the last row copied and out[3][3] = scale[3]; out may be
 * M.  TRUE, never traces. */
QUELLAN_API bs_short MAscamx(bs_long *rc, const double *M, const double *scale, double *out);

BS_EXTERN_C_END

#endif
