/* Gauss-Legendre quadrature of sampled values, arc length of power-form
 * curves on [-1, 1], and the elementary functions of the polynomial kernels. */
#ifndef TOBRIN_QUADRATURE_H
#define TOBRIN_QUADRATURE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* *result = the n-point Gauss-Legendre sum over [-1, 1] of the values f
 * given at the nodes of BSextrtlgd; n in {2, 4, 10, 20, 40, 80, 160}, else
 * RC_INVALID. */
TOBRIN_API void BSintegval(bs_long n, const double *f, double *result, bs_long *rc);
/* Length over [-1, 1] of the curve with ndim power-form coordinate rows of
 * degree d (80-point quadrature of the speed). */
TOBRIN_API void BSarclencap(bs_long d, bs_long ndim, const double *can, double *length,
                            bs_long *rc);
/* The same for a rational curve: ndim weighted coordinate rows, then the
 * weight row. */
TOBRIN_API void BSarclencar(bs_long d, bs_long ndim, const double *can, double *length,
                            bs_long *rc);
/* (re, im) = the arcsine of x + i a (principal branch; for a = 0 and
 * |x| > 1 the value on the upper side of the cut). */
TOBRIN_API void BSarcsin(double x, double a, double *re, double *im, bs_long *rc);
/* The inverse hyperbolic sine, accurate for every sign and size of x. */
TOBRIN_API double BSargsinh(double x);
/* *result = sin x for x in [-pi/2, pi/2] by fitted polynomials. */
TOBRIN_API void BSsin(double x, double *result);

BS_EXTERN_C_END

#endif
