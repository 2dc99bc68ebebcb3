/* Evaluation of power, Legendre and Chebyshev forms (univariate, bivariate,
 * vector-valued, at complex points), Legendre tables, cross products of a
 * vector with a field, and reversal of Legendre curves and pole rows.
 * Bivariate arrays of degrees (du, dv) hold (du + 1)(dv + 1) doubles, the
 * coefficient of u^i v^j (or P_i(u) P_j(v)) at j (du + 1) + i. */
#ifndef TOBRIN_EVALUATION_H
#define TOBRIN_EVALUATION_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* *value = bivariate power-form polynomial at (u, v), nested Horner. */
TOBRIN_API void BShorn2(bs_long du, bs_long dv, const double *coef, double u, double v,
                        double *value);
/* values[c] = component c of an ndim-component power-form patch at (u, v). */
TOBRIN_API void BSposurf(bs_long du, bs_long dv, bs_long ndim, const double *coef, double u,
                         double v, double *values);
/* (*re, *im) = power-form polynomial of degree d at x + i y; 0 for d < 0. */
TOBRIN_API void BShorncanc(bs_long d, const double *coef, double x, double y, double *re,
                           double *im);
/* *value = bivariate Legendre series (legendre2_array) at (u, v). */
TOBRIN_API void BShornlgd2(bs_long du, bs_long dv, const double *lgd, double u, double v,
                           double *value);
/* values[k] = Legendre series of degree d at x[k], k < count (RC_NO_SCRATCH;
 * the status word is not cleared). */
TOBRIN_API void BShornlgdg(bs_long d, const double *lgd, bs_long count, const double *x,
                           double *values, bs_long *rc);
/* *value = Chebyshev series at x in [-1, 1]; 0 for d < 0. */
TOBRIN_API void BShorntch(bs_long d, const double *coef, double x, double *value);
/* table[i] = P_i(x), i = 0..n. */
TOBRIN_API void BSevallgdtb(bs_long n, double x, double *table);
/* out = vec x field for the count n vectors of a field of 3-vectors stored
 * as three blocks (x values, y values, z values). */
TOBRIN_API void BSbsprodvc(bs_long count, bs_long n, const double *field, const double vec[3],
                           double *out);
/* t -> -t of a Legendre curve in place (rows by the type code: 0 ndim,
 * 1-2 ndim + 1, 3-4 ndim + 2, other codes nothing). */
TOBRIN_API void BSrev_lgd(bs_long ndim, bs_long d, bs_long type, double *lgd);
/* Reverses the npoles values of each of the nrows rows in place. */
TOBRIN_API void BSrev_poles(bs_long nrows, bs_long npoles, double *poles);

BS_EXTERN_C_END

#endif
