/* Plane hits and node points of curves, parameters of points on curves,
 * points ordered along their line and parameter intervals about a node
 * (outside library varsell).  Status words are written only on failure:
 * RC_INVALID for a null or inconsistent record or argument, the
 * evaluator's codes otherwise.  No routine keeps state between calls. */
#ifndef VS_CURVEHITS_H
#define VS_CURVEHITS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Parameters of count points taken to lie on the curve (BSprptoncv each);
 * *on = 1 when every point lies within dist_tol of the curve, else 0.
 * TRUE. */
VARSELL_API bs_short BSprptsoncv(bs_long count, const double *points, const bspline_curve *curve,
                                 double *params, bs_short *on, bs_long *rc);
/* Node parameters of the curve and the curve points there: the Greville
 * abscissae inside the range (BSnodvalrg with the knot tolerance) and, for
 * option 1, the midpoints between consecutive ones as well, in increasing
 * order; at most 2 num_poles - 1 values (the room of params, and of points
 * at 3 doubles each).  TRUE. */
VARSELL_API bs_short BScvnodpts(const bspline_curve *curve, bs_short option, bs_long *count,
                                double *params, double *points, bs_long *rc);
/* The points where the curve crosses or touches the plane through point
 * with the normal: per span, the real roots in [0, 1] of the span's
 * polynomial (X w - point w) . normal (BSspnpow01, BSpoly3), in increasing
 * parameter, a root shared by two spans once (and the seam of a closed
 * curve once); a span lying in the plane
 * gives none.  At most num_poles hits are written (the room of points, at 3
 * doubles each, and params).  *aux_count is set to 0 and aux1, aux2 (may be
 * null) are not written.  TRUE. */
VARSELL_API bs_short BSpl_cv_int(bs_long *rc, const bspline_curve *curve, const double *point,
                                 const double *normal, bs_long *n, double *points, double *params,
                                 bs_long *aux_count, double *aux1, double *aux2);
/* Order of n points lying on one line, along the line from the first point
 * toward the point farthest from it: order[i] the index of the i-th.
 * option1 and option2 are accepted and have no effect.  TRUE. */
VARSELL_API bs_short BSsortptsln(bs_long n, bs_short option1, const double *points,
                                 bs_short option2, bs_long *order, bs_long *rc);
/* The parameter interval about node index of the count increasing node
 * parameters: from the node before to the node after (the end nodes bound
 * it at the ends of an open curve); for a closed curve the interval about
 * the first or last node runs across the seam, interval[1] < interval[0].
 * param and knot_tol are accepted.  TRUE; RC_INVALID for an index outside
 * 0 .. count - 1. */
VARSELL_API bs_short BSfndneighb(double param, bs_long count, const double *nodes, bs_long index,
                                 double knot_tol, bs_short closed, double *interval, bs_long *rc);

BS_EXTERN_C_END

#endif
