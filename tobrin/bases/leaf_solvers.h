/* Common roots in [-1, 1]^2 of two bivariate Legendre polynomials of
 * special forms (legendre2_array layout, first index fastest).  Roots are
 * (u, v) pairs, u first; count -1 means the solutions are not isolated.
 * Each solver writes at most the number of pairs stated, so the caller's
 * array must hold that many. */
#ifndef TOBRIN_LEAF_SOLVERS_H
#define TOBRIN_LEAF_SOLVERS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* p(u) = 0, q(u) + r(u) v = 0; at most max(dp, 1) pairs. */
TOBRIN_API void BSur2pls0nv(bs_long dp, bs_long dq, bs_long dr, const double *p, const double *q,
                            const double *r, double tol, bs_long *count, double *roots,
                            bs_long *rc);
/* p(u) + a v = 0, q(u) + b v = 0; at most max(dp, dq, 1) pairs. */
TOBRIN_API void BSur2pls0v(bs_long dp, bs_long dq, const double *p, const double *q, double a,
                           double b, double tol, bs_long *count, double *roots, bs_long *rc);
/* P(u, v) = 0 (degrees a, b), Q(u) = 0 (degree c); at most max(c, 1) *
 * max(b, 1) pairs. */
TOBRIN_API void BSur2plsn0(bs_long a, bs_long b, const double *P, bs_long c, const double *Q,
                           double tol, bs_long *count, double *roots, bs_long *rc);
/* P(u, v) = 0 (degrees m, n) and the line Q (degrees (1, 1), Q[3]
 * negligible); at most max(m + n, 1) pairs. */
TOBRIN_API void BSur2pls11(bs_long m, bs_long n, const double *P, const double *Q, double tol,
                           bs_long *count, double *roots, bs_long *rc);
/* P of degrees (a, 1) and Q of degrees (c, 1), both linear in v; at most
 * max(a + c, 1) pairs (RC_NO_MEMORY when more would be written). */
TOBRIN_API void BSur2plsv(bs_long a, bs_long c, const double *P, const double *Q, double tol,
                          bs_long *count, double *roots, bs_long *rc);

BS_EXTERN_C_END

#endif
