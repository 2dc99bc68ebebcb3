/* MA two-dimensional boundary scan: the orientation of a closed boundary
 * polygon in the parameter plane (u, v), the crossing of one edge with an
 * iso-line u = c (direction 0) or v = c (direction 1), and the sorted list
 * of the positions along the iso-line where it enters or leaves the region
 * bounded by the polygon.  Points are two doubles (u, v); a closed polygon
 * repeats its first point as its last.  All comparisons are exact.  MA
 * status word first (quellan/ma/ma_types.h). */
#ifndef QUELLAN_MA_BOUNDARY_H
#define QUELLAN_MA_BOUNDARY_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* *orientation = +1 when the sum of (u[i+1] - u[i]) (v[i+1] + v[i]) over
 * the *n points is >= 0 (clockwise or degenerate), -1 when it is negative
 * (counter-clockwise).  TRUE. */
QUELLAN_API bs_short MAbbudirection(bs_long *rc, const bs_short *n, const double *points,
                                    bs_short *orientation);
/* Crossing of the edge p q with the iso-line: *kind 0 none, 1 a crossing
 * (hit, *at_vertex 1 when it is p or q), 2 the edge lies on the line (hit =
 * p, *at_vertex 1).  TRUE. */
QUELLAN_API bs_short MAbbuintersect(bs_long *rc, const double *p, const double *q,
                                    const bs_short *direction, const double *c, bs_short *kind,
                                    double *hit, bs_short *at_vertex);
/* Toggles the along coordinates (v for direction 0, u for 1) of the
 * iso-line's crossings with the closed polygon of *n points into the sorted
 * list crossings[0 .. *count - 1]: a value already in the list is removed,
 * a new one inserted in order.  Vertices and edges on the line are resolved
 * with the polygon's *orientation (from MAbbudirection).  The caller sizes
 * the list (at most *count + *n - 1 entries).  TRUE. */
QUELLAN_API bs_short MAbbubldintersects(bs_long *rc, const bs_long *n, const double *points,
                                        const bs_short *orientation, const bs_short *direction,
                                        const double *c, bs_long *count, double *crossings);

BS_EXTERN_C_END

#endif
