/* Common roots and approximate greatest common divisors of univariate
 * polynomials on [-1, 1] (Legendre series or power coefficients, constant
 * first), snapping of a value to a known root, and classification of root
 * lists. */
#ifndef TOBRIN_POLYNOMIAL_GCD_H
#define TOBRIN_POLYNOMIAL_GCD_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Common roots in [-1, 1] of two Legendre series by interval subdivision;
 * count -1 when both are negligible.  roots must hold max(m, n, 1) values;
 * RC_NO_MEMORY when more would be written (the roots found stay). */
TOBRIN_API void BSpgcdlg1(bs_long m, const double *p, bs_long n, const double *q, double tol,
                          bs_long *count, double *roots, bs_long *rc);
/* Approximate GCD of two Legendre series (degree *deg, max(m, n) + 1
 * doubles of room) from the numerical rank of the Chebyshev Sylvester
 * matrix; deg -1 when both are negligible. */
TOBRIN_API void BSpgcdpollg(bs_long m, const double *p, bs_long n, const double *q, double tol,
                            bs_long *deg, double *gcd, bs_long *rc);
/* The same for power-basis polynomials (gcd in the power basis). */
TOBRIN_API void BSpgcdpol1(bs_long m, const double *p, bs_long n, const double *q, double tol,
                           bs_long *deg, double *gcd, bs_long *rc);
/* *x_out = the known root of c (degree n) nearest x when x lies within its
 * rounding radius, with its 1-based *index; else x and index 0. */
TOBRIN_API void BSpoladjx(bs_long n, const double *c, bs_long nroots, const double *roots, double x,
                          double *x_out, bs_long *index, bs_long *rc);
/* Classifies n sorted roots: runs of even length are double roots, the
 * other runs give one root each, counted at -1, at +1 or listed inside. */
TOBRIN_API void BSrmdroots(bs_long n, const double *roots, bs_long *n_inside, double *inside,
                           bs_long *n_minus, bs_long *n_plus, bs_long *n_double, double *doubles,
                           bs_long *rc);

BS_EXTERN_C_END

#endif
