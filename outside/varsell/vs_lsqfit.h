/* Least-squares curve fitting services of the outside library varsell:
 * chord-length parametrisation, knot placement for a given span count, and
 * the least-squares fit of points on a knot vector with end conditions.
 * Status words are written only on failure: RC_INVALID for null pointers,
 * bad counts or orders, RC_SINGULAR when the points do not determine the
 * poles (a span without points), RC_NO_SCRATCH for refused scratch. */
#ifndef VS_LSQFIT_H
#define VS_LSQFIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Chord-length parameters of the n points (stride doubles apart, dim of
 * them coordinates, weights or null), params[0] = 0 .. params[n-1] = 1,
 * and the polyline length in *length; a polyline of length 0 gets evenly
 * spaced parameters.  option and style are accepted and have no effect. */
VARSELL_API void BSavgprsfft(bs_short option, bs_long n, const double *points,
                             const double *weights, bs_long stride, bs_long dim, bs_long style,
                             double *length, double *params, bs_long *rc);

/* Knots of an approximation with `spans` spans over the increasing
 * parameters params[0 .. n-1] (from 0 to 1): open: order zeros, spans - 1
 * interior knots placed by averaging the parameters (each span holds about
 * n / spans points), order ones, *num_knots = 2 order + spans - 1;
 * periodic: the same interior knots on [0, 1] extended periodically
 * (order - 1 knots below 0 and above 1), the same count.  span_of[i]
 * receives the knot span of point i.  knots needs 2 order + spans - 1
 * values.  RC_INVALID also for spans < 1 or n <= spans. */
VARSELL_API void BSkts_f_app(bs_long n, bs_short order, bs_short periodic, bs_long spans,
                             const double *params, bs_long *num_knots, double *knots,
                             bs_long *span_of, bs_long *rc);

/* Least-squares poles (num_poles x dim, dim 2 or 3) of the curve of the
 * given order on knots that approximates the n points (dim coordinates
 * each) at the parameters.  Open (periodic 0): the first and the last pole
 * are the first and the last point; with start_flag (end_flag) the second
 * (second to last) pole lies on the line from the end pole along
 * start_tangent (end_tangent, pointing into the curve's direction of
 * travel at its end), at the distance that minimises the error.  Periodic:
 * the last order - 1 poles repeat the first (unclamped periodic knots),
 * the tangent flags are ignored.  spans (may be null) are the points'
 * spans.  Points whose span is empty or outside the range are refused. */
VARSELL_API void BSfitratpts(bs_long n, const double *points, const double *params,
                             const bs_long *spans, bs_short order, bs_long num_poles,
                             const double *knots, bs_long dim, bs_short periodic,
                             bs_short start_flag, bs_short end_flag, const double *start_tangent,
                             const double *end_tangent, double *poles, bs_long *rc);

/* Knots of a fit of n points at the increasing parameters (0 .. 1) with n
 * poles: order values 0, the means of order - 1 consecutive inner
 * parameters (averaging, so every span holds a parameter), order values 1;
 * *num_knots = n + order (knots needs that room).  index[i] (may be null)
 * receives the span of point i.  periodic, style, ratio and m are accepted
 * and have no effect.  RC_INVALID for n < order or parameters that are not
 * increasing. */
VARSELL_API void BSkts_f_fit(bs_short order, bs_short periodic, bs_long style, double ratio,
                             bs_long m, bs_long n, const double *params, bs_long *num_knots,
                             double *knots, bs_long *index, bs_long *rc);

BS_EXTERN_C_END

#endif
