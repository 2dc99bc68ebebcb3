/* Legendre series on [-1, 1] (coefficient k of P_k at index k): real
 * roots, range test, halving, division by (t - a), quadratic roots, and
 * conversion to and from the power basis.  Status words are written only
 * on failure; nothing traces.  Truncation (BStrunclgd) is in vs_legendre.h. */
#ifndef VS_LGDROOTS_H
#define VS_LGDROOTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Real roots in [-1, 1] of the series of degree d, increasing, a double
 * root written twice with exactly equal values; roots must hold d doubles.
 * The series is truncated at tol first: *count = -1 when it is negligible
 * (also for d < 0, an empty series), 0 for a nonzero constant.  Roots are
 * the eigenvalues of the colleague matrix, polished by Newton's method; a
 * conjugate pair (or two close real roots) becomes a double root at x when
 * the series moves by at most tol (in the 1-norm of its coefficients) to
 * have a double root there.  RC_INVALID for null pointers, RC_NO_SCRATCH,
 * RC_IMPRECISE when the eigenvalue iteration does not settle. */
VARSELL_API void BSfndrtlgd1(bs_long d, const double *c, double tol, bs_long *count, double *roots,
                             bs_long *rc);

/* *flag = 0 when the series surely has no zero on [-1, 1] (|c0| > sum of the
 * other magnitudes + tol), else 1.  A constant beyond tol gives 0. */
VARSELL_API void BSboxlgd1(bs_long d, const double *c, double tol, bs_short *flag);

/* left(t) = p((t - 1)/2) and right(t) = p((t + 1)/2) as series of degree d
 * (values at d + 1 Gauss nodes, projected back; exact up to rounding).
 * left and right must not overlap in; codes of the node table pass on. */
VARSELL_API void BShlfcpolgd(bs_long d, const double *in, double *left, double *right, bs_long *rc);

/* In place: c (degree d >= 1) becomes the quotient of c by (t - a), degree
 * d - 1 (c[d] set to 0); the remainder c(a) is dropped. */
VARSELL_API void BSlgddivxa(bs_long d, double *c, double a);
/* The same with a = 0. */
VARSELL_API void BSlgddivx0(bs_long d, double *c);

/* Roots of c0 + c1 t + c2 P_2(t): *k = 2 with r[0] <= r[1], exactly equal
 * when the series is within tol of a multiple of (t - r)^2 (its value at
 * the vertex is at most tol); *k = 1 for a linear series (c2 = 0, c1 != 0);
 * else 0. */
VARSELL_API void BSrtlgd2(const double *c, double tol, bs_long *k, double *r);

/* Legendre series to power coefficients and back, degree 0..63
 * (RC_UNSUPPORTED above); in place allowed. */
VARSELL_API void BSlgdtcan(bs_long d, const double *lgd, double *can, bs_long *rc);
VARSELL_API void BScantlgd(bs_long d, const double *can, double *lgd, bs_long *rc);

/* For each of the n targets: the real roots in [-1, 1] of c(t) = target[j]
 * (BSfndrtlgd1 on the series minus the target, at tol): counts[j] = their
 * number (a double root counted twice, -1 when c - target is negligible)
 * and first[j] = the smallest of them (unwritten when there is none).
 * RC_INVALID for d < 0, n < 0 or null pointers; codes of BSfndrtlgd1 pass
 * on. */
VARSELL_API void BSfndrtlgdn(bs_long d, const double *c, bs_long n, const double *targets,
                             double tol, bs_long *counts, double *first, bs_long *rc);

BS_EXTERN_C_END

#endif
