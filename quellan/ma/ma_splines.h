/* MA cubic splines given by their point lists (quellan/ma/ma_cubic.h: N >= 6
 * points, two support points at each end, span k = 1 .. N - 5 from point
 * k + 1 to point k + 2 on the chord-length parameter 0 .. |point k + 2 -
 * point k + 1|): tessellation into a polyline, the feet of the
 * perpendiculars from a point on one span, the projection of a point onto
 * the spline with its squared distance, and the unit tangent and the line
 * along it at the projection.  MA status word first
 * (quellan/ma/ma_types.h). */
#ifndef QUELLAN_MA_SPLINES_H
#define QUELLAN_MA_SPLINES_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* *n points per span (equal parameter steps) for every span, consecutive
 * spans sharing their joint point: (N - 6)(n - 1) + n points into the
 * polyline, whose points the caller has sized.  MA_COLLINEAR for fewer than
 * 6 points, MA_OUT_OF_RANGE for n < 1 or a non-finite point. */
QUELLAN_API bs_short MApyfrcs(bs_long *rc, const ma_polyline *spline, const bs_long *n,
                              ma_polyline *polyline);
/* The parameters t of the span where (C(t) - point) . C'(t) = 0: the real
 * roots of that quintic by MArpoly (tolerances, *use_start and roots as
 * there; roots has room for 5), their number in *count.  MA_FAILURE when
 * there is none. */
QUELLAN_API bs_short MAptcsroots(bs_long *rc, const double *point, const ma_cubic_segment *segment,
                                 const double *tolerances, const bs_short *use_start, double *roots,
                                 bs_short *count);
/* Projection of the point onto the spline: the nearest point of its
 * tessellation (5 points per span; lists of more than 101 points in windows
 * of 101 points, 96 spans apart) picks the span, the quintic of MAptcsroots
 * gives the foot on it (or on the next span when the coarse foot lies at a
 * joint), and Newton's iteration on sampled sub-spans is the fallback
 * (MA_LIMITED).  projection, its span parameter *t and *span out.  TRUE for
 * a success-class status; MA_OUT_OF_RANGE for fewer than 6 points,
 * MA_NO_SOLUTION when the tessellation cannot be projected, MA_FAILURE when
 * no foot is found within *tol of the coarse foot. */
QUELLAN_API bs_short MAptcsproj(bs_long *rc, const double *point, const ma_polyline *spline,
                                const double *tol, double *projection, double *t, bs_long *span);
/* *d2 = the squared distance from the point to its projection onto the
 * spline (MAptcsproj with *tol).  MA_FAILURE when it cannot be projected. */
QUELLAN_API bs_short MAptcs2dis(bs_long *rc, const double *point, const ma_polyline *spline,
                                const double *tol, double *d2);
/* The unit tangent of the spline at the projection of the point (tolerance
 * 1e-5).  MA_FAILURE when the point cannot be projected; hulvane's code for
 * a zero derivative. */
QUELLAN_API bs_short MAuvctncs(bs_long *rc, const ma_polyline *spline, const double *point,
                               double *tangent);
/* The line from the point (not its projection) along the unit tangent at
 * its projection: p0 = point, p1 = point + tangent.  Failures of
 * MAuvctncs. */
QUELLAN_API bs_short MAltfrcs(bs_long *rc, const ma_polyline *spline, const double *point,
                              ma_line *line);

BS_EXTERN_C_END

#endif
