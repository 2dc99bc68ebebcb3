/* Restriction of Legendre and power-form series to sub-intervals (and
 * sub-rectangles) re-expressed on [-1, 1], and truncation of trailing
 * Legendre coefficients within a tolerance.  A truncated degree of -1 means
 * that every coefficient was dropped.  Bivariate arrays: u index fastest;
 * vector forms: one block per component. */
#ifndef TOBRIN_LEGENDRE_RESTRICTION_H
#define TOBRIN_LEGENDRE_RESTRICTION_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* (n + 1)^2 symmetric matrix, entry (j, i) = entry (i, j) = coefficient of
 * P_i in P_j(scale x + shift), i <= j. */
TOBRIN_API void BStablgdel1(bs_long n, double scale, double shift, double *matrix);
/* Series of degree d restricted to [a, b], re-expressed on [-1, 1]; out may
 * be lgd. */
TOBRIN_API void BSlimlgdab(bs_long d, const double *lgd, double a, double b, double *out,
                           bs_long *rc);
/* As BSlimlgdab for a series of period 2, also when [a, b] leaves [-1, 1]
 * (then sampled at 80 Gauss-Legendre nodes and refitted). */
TOBRIN_API void BSlimlgdabp(bs_long d, const double *lgd, double a, double b, double *out,
                            bs_long *rc);
/* legendre2_array restricted to [a, b] x [c, d]; out may be lgd. */
TOBRIN_API void BSlimlgd2(bs_long du, bs_long dv, const double *lgd, double a, double b, double c,
                          double d, double *out, bs_long *rc);
/* out = coefficients of q(y) = p(x(y)), x affine with x(a0) = b0,
 * x(a1) = b1; p of degree n in power form; out may be can. */
TOBRIN_API void BSlimcanab1(bs_long n, const double *can, double a0, double a1, double b0,
                            double b1, double *out);
/* Power-form patch of degrees (nu, nv) re-expressed in both directions. */
TOBRIN_API void BSlimcanab2(bs_long nu, bs_long nv, const double *can, double ua0, double ua1,
                            double va0, double va1, double ub0, double ub1, double vb0, double vb1,
                            double *out, bs_long *rc);
/* *out = tol / (sum of |coef| over the patch). */
TOBRIN_API void BStolu(bs_long du, bs_long dv, const double *coef, double tol, double *out);
/* *deg_v = kept v degree of a legendre2_array: rows are summed (|coef|)
 * from the top and the first row at which the sum reaches tol is kept. */
TOBRIN_API void BStrunclgd2(bs_long du, bs_long dv, const double *coef, double tol, bs_long *deg_v);
/* Rows (tol / 2) then columns (tol); kept block copied compactly to kept
 * (which may be coef). */
TOBRIN_API void BStrunuvlgd(bs_long du, bs_long dv, const double *coef, double tol, bs_long *deg_u,
                            bs_long *deg_v, double *kept);
/* Vector Legendre curve truncation; *kept is filled, or allocated (owned,
 * ndim (deg + 1) doubles) when null; a failed allocation leaves it null. */
TOBRIN_API void BStruncvlgd(bs_long d, bs_long ndim, const double *lgd, double tol, bs_long *deg,
                            double **kept);
/* Vector Legendre patch truncation, rows then columns, each within tol / 2;
 * output handled as in BStruncvlgd. */
TOBRIN_API void BStrunpclgd(bs_long du, bs_long dv, bs_long ndim, const double *lgd, double tol,
                            bs_long *deg_u, bs_long *deg_v, double **kept);
/* Vector power-form patch truncation through its Legendre form. */
TOBRIN_API void BStrunpccan(bs_long du, bs_long dv, bs_long ndim, const double *can, double tol,
                            bs_long *deg_u, bs_long *deg_v, double **kept, bs_long *rc);
/* Vector Legendre patch truncation between min_deg and max_deg (u, v),
 * padding with zeros up to the minimum; *err = accumulated dropped norm;
 * out holds ndim (deg_u + 1)(deg_v + 1) doubles and may be lgd. */
TOBRIN_API void BScnvlg1lg3(bs_long ndim, bs_long du, bs_long dv, const double *lgd, double tol,
                            const bs_long min_deg[2], const bs_long max_deg[2], bs_long *deg_u,
                            bs_long *deg_v, double *out, double *err, bs_long *rc);

BS_EXTERN_C_END

#endif
