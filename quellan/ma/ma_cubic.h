/* MA cubic-spline spans (ma_cubic_segment, parameter 0 .. chord length):
 * value, first derivative, the point of a span at a given target point,
 * sampling into a polyline, and the support points beyond the ends of a
 * point list.  The spans themselves come from hulvane's window protocol
 * (outside/hulvane/hv_cubic.h).  MA status word first
 * (quellan/ma/ma_types.h). */
#ifndef QUELLAN_MA_CUBIC_H
#define QUELLAN_MA_CUBIC_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* derivative = C'(t) = t (3 a t + 2 b) + c per coordinate.  Never traces. */
QUELLAN_API bs_short MAcs1derivative(bs_long *rc, const ma_cubic_segment *segment, const double *t,
                                     double *derivative);
/* point = C(t) = ((a t + b) t + c) t + d per coordinate.  Never traces. */
QUELLAN_API bs_short MAcsdeval(bs_long *rc, const ma_cubic_segment *segment, const double *t,
                               double *point);
/* Parameter in [0, t_max] of the span at the target: Newton's iteration on
 * the squared distance from t_start (tolerance 1e-7, 30 iterations), the
 * result clamped; MA_FAILURE when the point found (or, when Newton fails,
 * the start point) is farther than tol from the target. */
QUELLAN_API bs_short MAcsdfind(bs_long *rc, const double *t_max, const ma_cubic_segment *segment,
                               const double *target, const double *tol, const double *t_start,
                               double *t_out, double *point_out);
/* count points of the span from t0 to t1 (equal steps added up) into the
 * polyline, whose points have room for count points; count 1 gives the
 * point at t0.  MA_OUT_OF_RANGE for count < 1. */
QUELLAN_API bs_short MAcspyeval(bs_long *rc, const ma_cubic_segment *segment, const double *t0,
                                const double *t1, ma_polyline *polyline, const bs_long *count);
/* Two support points beyond the start (*which 0), the end (1) or both (2)
 * of a point list, on the parabola through the three first distinct points
 * of that end in their plane (a straight extension when the points fold
 * back).  support_points (four points): start side at 0 and 1, outer first;
 * end side at 0 and 1 (end only) or 2 and 3 (both), inner first.
 * MA_NO_SOLUTION (FALSE) when fewer than three distinct points remain. */
QUELLAN_API bs_short MAcsendpts(bs_long *rc, const ma_polyline *points, const bs_short *which,
                                double *support_points);

BS_EXTERN_C_END

#endif
