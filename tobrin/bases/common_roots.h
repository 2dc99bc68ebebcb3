/* Common roots in the square [-1, 1]^2 of two bivariate Legendre
 * polynomials (legendre2_array layout) by box subdivision, the halving step
 * of that subdivision, and the same search for two Bezier patches. */
#ifndef TOBRIN_COMMON_ROOTS_H
#define TOBRIN_COMMON_ROOTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* All common roots (u, v) of P (degrees duP, dvP) and Q (duQ, dvQ) in the
 * square.  roots must hold duP dvQ + dvP duQ pairs (at least 1), the most
 * isolated common roots two such polynomials can have; RC_NO_MEMORY when
 * more would be written (the pairs found stay), RC_FAILED when the roots
 * are not isolated (a polynomial vanishes on a box). */
TOBRIN_API void BSfndrtlgd2(bs_long duP, bs_long dvP, const double *P, bs_long duQ, bs_long dvQ,
                            const double *Q, double tol, bs_long *count, double *roots,
                            bs_long *rc);
/* Halves of in (degrees du, dv) in its first variable, u = (t - 1)/2 for
 * left and (t + 1)/2 for right, each written transposed (degrees dv, du);
 * scratch holds 3 du + 5 doubles. */
TOBRIN_API void BShlfcplgd2(bs_long du, bs_long dv, const double *in, double *scratch, double *left,
                            double *right);
/* Common roots of the two Bezier arrays of degrees (du, dv) stored back to
 * back in coef, over [a, b] x [c, d]; roots holds 2 du dv pairs. */
TOBRIN_API void BSbzur2pls(bs_long du, bs_long dv, const double *coef, double a, double b, double c,
                           double d, double tol, bs_long *count, double *roots, bs_long *rc);

BS_EXTERN_C_END

#endif
