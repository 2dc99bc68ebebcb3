/* Legendre and power-form curves and surfaces to B-spline records and
 * control data: uniform clamped knot vectors on [0, 1] (the parameter
 * (t + 1)/2 of the Legendre forms), poles from the outside conversion of
 * Legendre rows, weights, planarity and closure flags. */
#ifndef TOBRIN_LEGENDRE_BSPLINE_H
#define TOBRIN_LEGENDRE_BSPLINE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Non-rational 3-D Legendre curve to a new uniform B-spline curve of the
 * given order within tol (RC_UNSUPPORTED for ndim != 3 or rational). */
TOBRIN_API void BScnvlgdbs1(bs_long d, bs_long ndim, bs_long rational, const double *lgd,
                            bs_long order, double tol, bspline_curve **curve, bs_long *rc);
/* Legendre curve (ndim <= 3 rows, plus a weight row when rational is 1) to
 * a new B-spline curve. */
TOBRIN_API void BSlgdbspst(bs_long d, bs_long ndim, bs_long rational, const double *lgd,
                           bs_long order, double tol, bspline_curve **curve, bs_long *rc);
/* Legendre patch (ndim components, the v coefficient k stored divided by
 * sqrt(2k + 1)) to tensor control data: pole (c, j, l) at (c np_u + j) np_v
 * + l of a new owned array. */
TOBRIN_API void BSlgdbsplsf(bs_long du, bs_long dv, bs_long ndim, const double *lgd,
                            bs_long order_u, bs_long order_v, double tol, bs_long *np_u,
                            bs_long *np_v, double **poles, bs_long *rc);
/* Legendre patch (plus a weight component when rational is 1; v
 * coefficients divided by sqrt(2k + 1) as for BSlgdbsplsf) to a new
 * B-spline surface. */
TOBRIN_API void BSlgdbspsts(bs_long du, bs_long dv, bs_long ndim, bs_long rational,
                            const double *lgd, bs_long order_u, bs_long order_v, double tol,
                            bspline_surface **surface, bs_long *rc);
/* Rational Legendre curve (ndim rows and a weight row) to NURBS pole rows
 * in a new owned array. */
TOBRIN_API void BSlgdnurbs(bs_long d, bs_long ndim, const double *lgd, bs_long order, double tol,
                           bs_long *num_poles, double **poles, bs_long *rc);
/* Rational quartic in power form on [-1, 1] (rows x w, y w, z w, w) to a new
 * order-5 rational B-spline whose Bezier pieces have weights of one sign. */
TOBRIN_API void BScanbspstd(bs_long n, const double *can, bspline_curve **curve, bs_long *rc);

BS_EXTERN_C_END

#endif
