/* MA line intersections with curved elements in three dimensions: a line
 * with an elliptic arc, a full ellipse, a filled ellipse (disc) and a
 * truncated cone; a segment with an arc or an ellipse; the closest points of
 * a segment and an arc.  Points on the line are returned with their line
 * parameters t (X = p0 + t (p1 - p0)) at equal indexes; the caller sizes
 * the arrays for two points (six for a flat cone and a line in its plane).
 * A point counts as on a curve when its squared distance from it is at most
 * tol^2.  MA status word first (quellan/ma/ma_types.h). */
#ifndef QUELLAN_MA_INTERSECTIONS_H
#define QUELLAN_MA_INTERSECTIONS_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* The points where the line meets the arc (within *tol), in the order
 * found.  Degenerate elements (a zero-length line, a point or flat arc) and
 * a degenerate distance give MA_LIMITED; a flat arc lying on the line gives
 * its two ends' feet with MA_COINCIDENT.  TRUE when *count >= 1; MA_FAILURE
 * when no point was accepted. */
QUELLAN_API bs_short MAlnarisect(bs_long *rc, const ma_line *line, const ma_arc *arc,
                                 const double *tol, double *points, double *params,
                                 bs_short *count);
/* MAlnarisect on the full arc of the ellipse. */
QUELLAN_API bs_short MAlnelisect(bs_long *rc, const ma_line *line, const ma_ellipse *ellipse,
                                 const double *tol, double *points, double *params,
                                 bs_short *count);
/* The line and the filled ellipse: the points on its curve (*rim = 1; two
 * of them, the line crossing the disc in its plane, give MA_COINCIDENT),
 * else the crossing with its plane when that lies in the disc (*rim as
 * MAptinel's on flag).  TRUE for MA_SUCCESS or MA_COINCIDENT; MA_FAILURE
 * when the line misses the disc. */
QUELLAN_API bs_short MAlnesisect(bs_long *rc, const ma_line *line, const ma_ellipse *ellipse,
                                 const double *tol, double *points, double *params, bs_short *count,
                                 bs_short *rim);
/* The line and the truncated cone: the crossings with its lateral surface
 * between the end planes and, when *caps is nonzero, with its end discs.  A
 * line on the lateral surface gives its two points in the end planes, a line
 * in an end plane (with caps) or across the region of a flat cone
 * MA_COINCIDENT.  TRUE for MA_SUCCESS or MA_COINCIDENT; MA_NO_SOLUTION when
 * the line misses the cone, MA_FAILURE when a flat cone's plane cannot be
 * intersected. */
QUELLAN_API bs_short MAlncnaisect(bs_long *rc, const ma_line *line, const ma_cone *cone,
                                  const double *tol, const bs_short *caps, double *points,
                                  double *params, bs_short *count);
/* The points where the segment meets the arc: the line's crossings inside
 * the segment, and an end of the segment lying on the arc (parameter 0 or
 * 1) in place of crossings beyond it.  TRUE when *count >= 1; MA_FAILURE
 * otherwise. */
QUELLAN_API bs_short MAlsarisect(bs_long *rc, const ma_line *segment, const ma_arc *arc,
                                 const double *tol, double *points, double *params,
                                 bs_short *count);
/* MAlsarisect on the full arc of the ellipse. */
QUELLAN_API bs_short MAlselisect(bs_long *rc, const ma_line *segment, const ma_ellipse *ellipse,
                                 const double *tol, double *points, double *params,
                                 bs_short *count);
/* Closest-point pairs of the segment and the arc (at most two): segment
 * points, arc points and segment parameters at equal indexes; a pair whose
 * line point lies beyond an end is replaced by that end and its nearest
 * foot on the arc.  The low bit of the status; MA_FAILURE when no pair
 * remains. */
QUELLAN_API bs_short MAlsarproj(bs_long *rc, const ma_line *segment, const ma_arc *arc,
                                double *segment_points, double *arc_points, double *params,
                                bs_short *count);

BS_EXTERN_C_END

#endif
