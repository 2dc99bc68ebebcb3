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
                            const double *samples, double *num_out, double *den_out,
                            bs_long *rc);

BS_EXTERN_C_END

#endif
