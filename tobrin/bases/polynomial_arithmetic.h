/* Polynomial arithmetic on power (canonical), Legendre and Chebyshev
 * coefficient arrays (constant term first, on [-1, 1]), small tests on
 * bivariate arrays (first-variable index fastest) and small utilities. */
#ifndef TOBRIN_POLYNOMIAL_ARITHMETIC_H
#define TOBRIN_POLYNOMIAL_ARITHMETIC_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* out = a b (power basis, degree da + db); out may be a, never b. */
TOBRIN_API void BSpolymult(const double *a, bs_long da, const double *b, bs_long db, double *out,
                           bs_long *rc);
/* a = b quot + rem: quot of degree da - db, rem of db coefficients;
 * RC_INVALID unless da >= db >= 0 and b[db] != 0. */
TOBRIN_API void BSdivpolyn(bs_long da, const double *a, bs_long db, const double *b, double *quot,
                           double *rem, bs_long *rc);
/* p restricted to [lo, hi], re-expanded on [-1, 1], divided by 1 - t^2
 * (remainder dropped): n - 1 coefficients; n >= 2. */
TOBRIN_API void BSdivpolab(bs_long n, const double *p, double lo, double hi, double *quot,
                           bs_long *rc);
/* flag = 1 when every row of the power array c (du, dv) is divisible by q
 * (degree n) within tol; quotients row after row (du - n + 1 each). */
TOBRIN_API void BSchkdiveq2(bs_long du, bs_long dv, const double *c, bs_long n, const double *q,
                            double tol, bs_short *flag, double *quot, bs_long *rc);
/* Partial derivatives of a power array: degrees (du - 1, dv) and (du, dv - 1). */
TOBRIN_API void BSdercan2x(bs_long du, bs_long dv, const double *in, double *out);
TOBRIN_API void BSdercan2y(bs_long du, bs_long dv, const double *in, double *out);
/* Power quotient a / b of degree da - db (<= 62) by sampling at 80 Gauss
 * nodes and a Legendre fit. */
TOBRIN_API void BSdivcangeo(bs_long da, const double *a, bs_long db, const double *b, double *out,
                            bs_long *rc);
/* Quotient of two Chebyshev series as a Legendre series of degree da - db. */
TOBRIN_API void BSdivtchlgd(bs_long da, const double *a, bs_long db, const double *b, double *out,
                            bs_long *rc);
/* Legendre series (degree m + n) of sum over i <= j of A[i][j] P_i P_j
 * (A: n + 1 rows of m + 1; n <= m). */
TOBRIN_API void BSmtrlgdlgd(bs_long m, bs_long n, const double *A, double *out, bs_long *rc);
/* Product of two Legendre series, degree m + n. */
TOBRIN_API void BSprodpolgd(bs_long m, bs_long n, const double *p, const double *q, double *out,
                            bs_long *rc);
/* Indefinite integral of a Legendre series (degree n + 1), zero at x = 0. */
TOBRIN_API void BSindintlgd(bs_long n, const double *c, double *out, bs_long *rc);
/* k-th Sylvester-type matrix of Chebyshev series p (degree m), q (degree n):
 * m + n - k + 1 rows, m + n - 2k + 2 columns, row-major. */
TOBRIN_API void BSsylvtch(bs_long m, const double *p, bs_long n, const double *q, bs_long k,
                          double *M);
/* flag = 0 proves a bivariate Legendre array has no zero on the square. */
TOBRIN_API void BSboxeuv(bs_long du, bs_long dv, const double *c, double tol, bs_short *flag);
/* flag = 1 when the sum of |c| is below tol. */
TOBRIN_API void BSchke2eq0(bs_long du, bs_long dv, const double *c, double tol, bs_short *flag);
/* flag = 1 when c = Q(v) P(u) within tol; the factors P, Q are written
 * whenever c[0] > 0 (else RC_INVALID). */
TOBRIN_API void BSfactpol2(bs_long du, bs_long dv, const double *c, double tol, bs_long *flag,
                           double *P, double *Q, bs_long *rc);
/* Unit direction (x, y) of the double root of a x^2 + b x y + c y^2. */
TOBRIN_API void BSdbroot2(double a, double b, double c, double *x, double *y, bs_long *rc);
/* out = the largest multiple of 2^k not above n - 1, k = floor(log2(n - m - 1)). */
TOBRIN_API void BSgrt2n(bs_long m, bs_long n, bs_long *out);
/* Midpoint and signed half-length of the arc from t1 to t2 (period P) that
 * holds t. */
TOBRIN_API void BSfndtmid(double t1, double t, double t2, double period, double *mid, double *half);
/* Segment (um, uh, vm, vh) of the line c0 + c1 u + c2 v = 0 inside the
 * square; count 1, 0, or -1 for a vanishing equation. */
TOBRIN_API void BSequvlin(const double *c, double tol, bs_long *count, double *seg);

BS_EXTERN_C_END

#endif
