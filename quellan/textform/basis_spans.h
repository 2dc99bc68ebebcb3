/* Bernstein/power change-of-basis matrices, power-form polynomials and
 * power-form spans of curves and surfaces (orders up to 16), inflection
 * points of planar curves and lengths of polynomial curves and point
 * chains. */
#ifndef QUELLAN_BASIS_SPANS_H
#define QUELLAN_BASIS_SPANS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* n x n Bernstein-to-power matrix (row i = power coefficients of the i-th
 * Bernstein polynomial of degree n - 1); stored transposed when asked. */
QUELLAN_API void BSbincof(bs_long n, bs_short transpose, double *matrix_out, bs_long *rc);
/* n x n power-to-Bernstein matrix M[r][s] = C(s, r) / C(n - 1, r). */
QUELLAN_API void BSrevbincof(bs_long n, bs_short transpose, double *matrix_out, bs_long *rc);
/* One power-basis segment (order quadruples x, y, z, w) as the Bezier
 * curve on [t0, t1] in the caller's record; order at most 16. */
QUELLAN_API void BScprbz(bs_short order, bs_short rational, const double *coef, double t0,
                         double t1, bs_short test_planar, bspline_curve *out, bs_long *rc);
/* coef_out = coefficients of p(a + s t); coef_out may be coef_in.  TRUE. */
QUELLAN_API bs_short BSnewpoly1(bs_long *rc, const bs_short *degree, const double *coef_in,
                                const double *a, const double *s, double *coef_out);
/* *value_out = p(*x) by Horner's rule.  TRUE. */
QUELLAN_API bs_short BSpoly1(bs_long *rc, const bs_short *degree, const double *coef,
                             const double *x, double *value_out);
/* Values and derivatives 0 .. num_deriv of an order-quadruple polynomial at
 * every parameter (dim 3 or 4; the fourth component to weights_out).  TRUE. */
QUELLAN_API bs_short BSpolyeval(bs_long *rc, const bs_long *num_params, const double *params,
                                const bs_long *order, const double *coef, const bs_long *num_deriv,
                                const bs_long *dim, double *points_out, double *weights_out);
/* Derivatives with respect to the normalised span parameter at the start
 * of the span, for m columns of k control rows (rows of 16 doubles); mode 1
 * divides entry [j][L] by j! L!. */
QUELLAN_API void BSpchcdpoly(bs_long mode, bs_long span, const double *knots,
                             const double *table_in, bs_short k, bs_short m, double *table_out,
                             bs_long *rc);
/* Power patch (16 x 16 x 4) of the surface span (u_span, v_span). */
QUELLAN_API void BSpchstpoly(const bspline_surface *surface, bs_long u_span, bs_long v_span,
                             bs_short *zero_span_out, bs_long *u_order_out, bs_long *v_order_out,
                             double *patch, bs_long *rc);
/* Power coefficients (order quadruples) of the curve span on [0, 1]. */
QUELLAN_API void BSspnctpoly(const bspline_curve *curve, bs_long span, bs_short *zero_span_out,
                             bs_long *order_out, double *coef_out, bs_long *rc);

/* Inflection parameters and points of a planar curve, with knots where
 * the turning side flips and the ends of straight spans. */
QUELLAN_API void BScvinflpts(const bspline_curve *curve, bs_long *count_out, double *points_out,
                             double *params_out, bs_long *rc);
/* Inflection parameters inside the span starting at knot index *span (an
 * owned array when *count_out > 0; 0 for an empty span, -1 for a straight
 * one).  TRUE. */
QUELLAN_API bs_short BSitspnx(bs_long *rc, bspline_curve *curve, const bs_long *span,
                              bs_short *count_out, double **params_out);
/* Arc length of a power-basis polynomial curve on [t0, t1] and, by mode,
 * parameters at equal arc-length spacing or at a distance.  TRUE on
 * success. */
QUELLAN_API bs_short BSlenptspol(const bs_short *mode, const bs_short *order, const double *x,
                                 const double *y, const double *z, const double *w,
                                 const double *value, const double *t0, const double *t1,
                                 bs_long *count, double *length_out, double **params_out,
                                 bs_long *rc);
/* Length of a polygon of count points of dim coordinates (point i at
 * points[stride i]), each divided by its weight when weights is given. */
QUELLAN_API void BScumdistdm(bs_long count, const double *points, const double *weights,
                             bs_long stride, bs_long dim, double *length_out, bs_long *rc);

BS_EXTERN_C_END

#endif
