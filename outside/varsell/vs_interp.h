/* Interpolation and least-squares services of the outside library varsell:
 * node values, span lists, the fit of points on a given knot vector, grids
 * of surface points with first derivatives (and substitutes for vanishing
 * ones), the join of two curves end to start, and the skinning of a
 * surface through compatible section curves.
 *
 * Status words are written only on failure: RC_INVALID for null pointers,
 * bad counts or inconsistent records, RC_SINGULAR for a system that the
 * data cannot determine (e.g. parameters that leave a basis function with
 * no point), RC_NO_SCRATCH / RC_NO_MEMORY for refused memory, and the
 * evaluator's codes (vs_eval.h).  No routine keeps state between calls. */
#ifndef VS_INTERP_H
#define VS_INTERP_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Node values of a knot vector of num_knots values and the given order:
 * one per pole, node i the mean of knots i+1 .. i+order-1 (for order 1 the
 * knot i), *count = num_knots - order; nodes needs that room.  flag is
 * accepted and has no effect. */
VARSELL_API void BSnodevals(bs_short order, bs_long num_knots, const double *knots, bs_short flag,
                            bs_long *count, double *nodes, bs_long *rc);

/* Span of each of the n parameters (BSfindspn: left-continuous, clamped to
 * order - 1 .. num_poles - 1) into spans[0 .. n-1]. */
VARSELL_API void BSfndspnarr(bs_short order, bs_long num_poles, bs_long n, const double *params,
                             const double *knots, bs_long *spans, bs_long *rc);

/* Values of the order basis functions N[span-order+1 .. span] at t, into
 * values[0 .. order-1] (Cox-de Boor recurrence); span must satisfy
 * knots[span] <= t <= knots[span+1] with a non-empty span for exact
 * values; t outside continues the piece. */
VARSELL_API void BSbasisvals(bs_short order, const double *knots, bs_long span, double t,
                             double *values);

/* Interpolation of n rows of dim values with prescribed end rows: the n
 * poles (rows of stride doubles in out) of the spline of the given order
 * on knots (num_poles = n, n + order knots) whose value at params[i] is
 * data row i for i = 1 .. n-2, with out rows 0 and n-1 given by the caller
 * beforehand (ends must be 1: the end rows are prescribed, the first and
 * last data rows are not read).  spans[i] is the knot span of params[i]
 * (BSfndspnarr).  matrix (room for (n-2)^2 doubles) and vector (room for
 * dim (n-2)) are the caller's work areas.  Rows 1 .. n-2 of out are
 * written.  RC_INVALID for n < 2, num_poles != n, dim < 1, stride < dim,
 * ends != 1, null arrays or spans that do not hold their parameter;
 * RC_SINGULAR when the parameters do not determine the poles
 * (Schoenberg-Whitney fails); RC_NO_SCRATCH from the solver. */
VARSELL_API void BSnpftwcns2(bs_long n, const double *data, const double *params,
                             const bs_long *spans, bs_short order, bs_long num_poles,
                             const double *knots, bs_long dim, bs_long stride, bs_long ends,
                             double *matrix, double *vector, double *out, bs_long *rc);

/* A new curve (BSalloccv, free with BSfreecv) of the given order on the
 * given knot vector (num_poles = num_knots - order) fitted to the n points
 * (3 doubles each) at the parameters: interpolation when n equals the pole
 * count, least squares (normal equations) when n is larger.  With weights
 * (one per point, may be null) the fit is made on the homogeneous points
 * (w x, w y, w z, w) and the curve is rational.  keep_ends nonzero fixes
 * the first and the last pole to the first and the last point (the
 * parameters should then be the range ends).  spans (may be null) are the
 * parameters' spans; they are found when null.  RC_INVALID also for
 * n < num_poles, RC_SINGULAR when the points do not determine the poles. */
VARSELL_API void BSfitratcv(bs_long n, const double *points, const double *weights,
                            const double *params, const bs_long *spans, bs_short order,
                            bs_long num_knots, const double *knots, bs_short keep_ends,
                            bspline_curve **out, bs_long *rc);

/* Points and first derivatives of the surface on the grid (u[i], v[j]),
 * u index fastest: point (i, j) at 3 (j nu + i) of pts, du and dv. */
VARSELL_API void BSsfarrev1(bs_long *rc, const bspline_surface *sf, bs_long nu, const double *u,
                            bs_long nv, const double *v, double *pts, double *du, double *dv);

/* out[0..2] the point at (u, v); out[3..5] a u direction: the first u
 * derivative, or where it vanishes (length at most zero_tol) the first
 * non-vanishing higher u derivative, else the mixed derivative; out[6..8]
 * the same for v.  A direction that stays zero is written as zero.
 * span_u and span_v are accepted (the evaluation finds its own spans). */
VARSELL_API void BSsfeval1nz(bs_long *rc, const bspline_surface *sf, double u, double v,
                             bs_long span_u, bs_long span_v, double *out);

/* Joins second to the end of first: both clamped, of one order, rational
 * or not alike, the end pole of first within dist_tol of the start pole of
 * second.  out (room for n1 + n2 - 1 poles, weights when rational, and
 * n1 + n2 - 1 + order knots) receives the curve over first's range
 * followed by second's range shifted to start where first's ends, the
 * joint knot of multiplicity order - 1 and the joint pole the mean of the
 * two; second's weights are scaled to meet first's at the joint.
 * RC_INCOMPATIBLE when the curves do not meet these conditions.  out may
 * not be first or second. */
VARSELL_API void BS2cvsto1(bs_long *rc, const bspline_curve *first, const bspline_curve *second,
                           bspline_curve *out);

/* Skins the surface sf through n compatible section curves (one order, pole
 * count, knot vector and rational flag): the caller sets sf's v_order,
 * v_num_poles = n, v_num_knots and v_knots and gives sf room for the
 * poles (and weights when the sections are rational) and the sections'
 * knots in u.  The u direction takes the sections' order, knots, pole count
 * and periodic flag; pole column (i, .) interpolates the poles i of the
 * sections (homogeneous when rational) at params[0 .. n-1] on the v knots,
 * so sf(u, params[k]) = section k.  The three option words are accepted
 * and have no effect.  sf->rational is set from the sections. */
VARSELL_API void BSsf_thrcvs(bs_long n, bspline_curve *const *sections, const double *params,
                             bs_short opt1, bs_short opt2, bs_short opt3, bspline_surface *sf,
                             bs_long *rc);

BS_EXTERN_C_END

#endif
