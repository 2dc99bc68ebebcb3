/* Monomial tables and implicit polynomials of plane points (outside library
 * varsell).  Monomials of total degree at most d are in graded order:
 * degree 0, then degree 1, ...; within degree w the monomials x^(w-i) y^i
 * for i = 0..w, so x^a y^b has index w (w + 1)/2 + b with w = a + b, and
 * there are N(d) = (d + 1)(d + 2)/2 of them.  Points are (x, y) pairs.
 * Status words are written only on failure. */
#ifndef VS_IMPLICITFIT_H
#define VS_IMPLICITFIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Row p of work (row_length doubles per point) receives the values at point
 * p of the monomials of degrees prev_degree + 1 .. degree (the lower ones
 * are kept; prev_degree -1 fills from degree 0; higher degrees are built
 * from the row's degree-(w-1) values).  flag and option are not read.
 * RC_INVALID for n < 1, degree < 0, prev_degree >= degree, prev_degree <
 * -1, row_length < N(degree) or null pointers. */
VARSELL_API void BSapxptsg01(bs_long n, const double *points, bs_long flag, bs_long option,
                             bs_long prev_degree, bs_long degree, bs_long row_length, double *work,
                             bs_long *rc);

/* gradient = (df/dx, df/dy) at point of f = sum coeffs[k] m_k, the N(degree)
 * monomials. */
VARSELL_API void BSevleqhom3(bs_long degree, const double *coeffs, const double *point,
                             double *gradient);

/* Implicit polynomial through the n points (it vanishes at every one):
 * *degree = the smallest d >= 1 with N(d) - 1 >= n, so that the monomials
 * outnumber the points and the value matrix has a null vector; coeffs
 * (N(d) doubles) = a unit null vector, the eigenvector of the smallest
 * eigenvalue of the scatter matrix by cyclic Jacobi rotations.  The four
 * long arguments are not read.  RC_INVALID for n < 1 or null pointers;
 * RC_NO_SCRATCH. */
VARSELL_API void BSitpptseq1(bs_long n, const double *points, bs_long a, bs_long b, bs_long c,
                             bs_long d, bs_long *degree, double *coeffs, bs_long *rc);

BS_EXTERN_C_END

#endif
