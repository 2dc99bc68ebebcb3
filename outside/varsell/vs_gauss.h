/* Gauss-Legendre nodes and weights and Legendre fits at those nodes. */
#ifndef VS_GAUSS_H
#define VS_GAUSS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Half Gauss-Legendre weights for 2, 4, 10, 20, 40, 80 and 160 nodes: n/2
 * doubles per count, blocks at offsets 0, 1, 3, 8, 18, 38, 78; entry i is
 * half the weight of the node pair x[n/2 + i], x[n/2 - 1 - i] of
 * BSextrtlgd.  Read only (filled when the library is loaded). */
#define BS_HITAB_SIZE 158
VARSELL_API extern double BShitab[BS_HITAB_SIZE];

/* *nodes = the n Gauss-Legendre nodes on [-1, 1] in increasing order (so
 * x[n - 1 - k] = -x[k]), in a table the library owns and never frees.
 * 1 <= n <= 1024; RC_INVALID otherwise or for a null pointer, RC_NO_MEMORY
 * when the table cannot be made. */
VARSELL_API void BSextrtlgd(bs_long n, const double **nodes, bs_long *rc);
/* The weights of the same rule, in the same order. */
VARSELL_API void BSextrtlgdw(bs_long n, const double **weights, bs_long *rc);

/* Legendre series of the given degree fitted to n values sampled at the n
 * nodes of BSextrtlgd: the Gauss projection c_k = (2k + 1)/2 sum_i w_i f_i
 * P_k(x_i), exact for data from a polynomial of degree <= min(degree,
 * n - 1) when degree <= n - 1.  RC_INVALID for degree < 0, degree >= n or
 * null pointers. */
VARSELL_API void BShifit(bs_long n, bs_long degree, const double *values, double *coef,
                         bs_long *rc);

BS_EXTERN_C_END

#endif
