/* Rational fits with a prescribed denominator and implicit fits of plane
 * curves.  Legendre series are on [-1, 1]; rows follow each other.  Every
 * routine clears its status word on entry and traces once under its own
 * name when it returns a nonzero status. */
#ifndef TOBRIN_APPROXIMATION_RATIONAL_IMPLICIT_FITS_H
#define TOBRIN_APPROXIMATION_RATIONAL_IMPLICIT_FITS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* N_r / D ~ f_r for the n_comp rows of samples of f at the n_nodes
 * Gauss-Legendre nodes (BSextrtlgd order): D is the product over the given
 * den_degree roots (all real, or all complex in adjacent conjugate pairs)
 * in Legendre form scaled so that its P_0 coefficient is 1 (den_out,
 * den_degree + 1 doubles), N_r the Legendre fit of degree num_degree of f_r
 * D at the nodes (num_out, rows of num_degree + 1).  RC_UNSUPPORTED for
 * mixed real and complex roots, RC_INVALID for an odd number of complex
 * roots, a broken conjugate pair, a denominator of zero mean, num_degree >=
 * n_nodes, null pointers or negative counts. */
TOBRIN_API void BSnumdenell(bs_long n_nodes, bs_long num_degree, bs_long den_degree,
                            const double *root_re, const double *root_im, bs_long n_comp,
                            const double *samples, double *num_out, double *den_out, bs_long *rc);

/* Implicit polynomial f(x, y) = 0 (coefficients of the monomials of total
 * degree <= *degree_out in graded order, a unit vector; coeffs_out holds
 * N(degrees[1]) = (d + 1)(d + 2)/2 doubles) fitted to n points (x, y pairs)
 * by total least squares, the lowest degree in degrees {dmin, dmax} whose
 * first-order distances stay within tols {tol_x, tol_y} (dmax is accepted
 * without the test); with too few points for the next degree an
 * interpolating curve (errors 0).  alg_err and geo_err: {max, mean, rms} of
 * |f| and of |f| / |grad f|.  option is passed to the monomial table.
 * RC_UNSUPPORTED for dmin < 1 or dmax < dmin. */
TOBRIN_API void BSapx_lseq2(bs_long n, const double *points, bs_long option,
                            const bs_long degrees[2], const double tols[2], bs_long *degree_out,
                            double *coeffs_out, double alg_err[3], double geo_err[3], bs_long *rc);

BS_EXTERN_C_END

#endif
