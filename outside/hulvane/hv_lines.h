/* hulvane: projections and intersections of points, lines, segments and
 * polylines, and offset and perpendicular lines (ma_line, ma_polyline).
 *
 * A line record is X = p0 + t (p1 - p0); a segment is 0 <= t <= 1.  Lines
 * whose directions have a sine of at most 1e-10 are parallel.  Status word
 * first, MA_SUCCESS on entry (see hv_vectors.h); output lines are written
 * into the points that the caller's record points to. */
#ifndef HV_LINES_H
#define HV_LINES_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* Foot of point on the infinite line and its parameter.  FALSE with
 * MA_DEGENERATE for a zero-length line (foot = p0, t = 0). */
HULVANE_API bs_short MAptlnproj(bs_long *rc, const double *point, const ma_line *line, double *foot,
                                double *t);
/* The same clamped to the segment, t in [0, 1]; a zero-length segment
 * gives foot = p0, t = 0 (TRUE). */
HULVANE_API bs_short MAptlsproj(bs_long *rc, const double *point, const ma_line *segment,
                                double *foot, double *t);
/* point = p0 + t (p1 - p0). */
HULVANE_API bs_short MAptattparm(bs_long *rc, const double *t, const ma_line *line, double *point);
/* Closest points of an infinite line and a segment (segment parameter
 * clamped to [0, 1]).  When the segment is parallel to the line its
 * parameter is 0; when it also lies on the line (distance at most 1e-12 x
 * the size of the configuration) the status is MA_COINCIDENT (TRUE).
 * FALSE with MA_DEGENERATE for a zero-length line. */
HULVANE_API bs_short MAlnlsproj(bs_long *rc, const ma_line *line, const ma_line *segment,
                                double *pt_line, double *pt_segment, double *t_line,
                                double *t_segment);
/* Intersection of two segments: their closest points (both parameters in
 * [0, 1]; for parallel overlapping segments the first closest pair along the
 * first segment); TRUE when they are at most *tol apart, point = the point on
 * the first segment; otherwise FALSE with MA_NOT_REACHED (outputs written). */
HULVANE_API bs_short MA2lsisect(bs_long *rc, const ma_line *s1, const ma_line *s2,
                                const double *tol, double *point, double *t1, double *t2);
/* Intersection of two infinite lines.  "Apart" means farther than *tol, or
 * than 1e-12 x the largest coordinate of the four points when that is more
 * (the rounding of the closest points).
 * - not parallel, closest points at most *tol apart: TRUE, MA_SUCCESS, point =
 *   the midpoint of the closest points, t1 and t2 their parameters;
 * - not parallel and farther apart: FALSE, MA_NOT_REACHED;
 * - parallel at most *tol apart: TRUE, MA_COINCIDENT, point = l1.p0, t1 = 0,
 *   t2 = the parameter of l1.p0 on l2;
 * - parallel and farther apart: FALSE, MA_NO_SOLUTION;
 * - a zero-length line: FALSE, MA_DEGENERATE. */
HULVANE_API bs_short MA2lnisect(bs_long *rc, const ma_line *l1, const ma_line *l2,
                                const double *tol, double *point, double *t1, double *t2);
/* The two lines parallel to line at the distance, in the plane whose normal
 * is given: out1 = line + distance x unit(normal x (p1 - p0)) (for the normal
 * (0,0,1) and a positive distance: the left side, looking along the line),
 * out2 = line - the same.  FALSE with MA_DEGENERATE for a zero-length line or
 * a normal parallel to it. */
HULVANE_API bs_short MAlnoffset(bs_long *rc, const ma_line *line, const double *distance,
                                const double *normal, ma_line *out1, ma_line *out2);
/* The line through point perpendicular to line within the plane of the
 * normal: out.p0 = point, out.p1 = point + unit(normal x (p1 - p0)).  FALSE
 * with MA_DEGENERATE as MAlnoffset. */
HULVANE_API bs_short MAlpfrln(bs_long *rc, const ma_line *line, const double *point,
                              const double *normal, ma_line *out);
/* Projection of point onto the polyline: the foot on the nearest segment
 * (the first one on ties), its fraction in [0, 1] on that segment and the
 * segment number (from 1).  FALSE with MA_COLLINEAR for fewer than 2
 * points. */
HULVANE_API bs_short MAptpyproj(bs_long *rc, const double *point, const ma_polyline *polyline,
                                double *foot, double *fraction, bs_long *segment);

BS_EXTERN_C_END

BS_EXTERN_C_BEGIN

/* Intersection of the line and the plane (ma_plane).  A line parallel to
 * the plane (sine of the angle between its direction and the plane at most
 * 1e-10) lies in it when p0 is at most *tol from the plane: TRUE with
 * MA_COINCIDENT, point = p0, t = 0; otherwise FALSE with MA_NO_SOLUTION.
 * Else TRUE with the crossing point and its line parameter.  FALSE with
 * MA_DEGENERATE for a zero-length line or a zero normal. */
HULVANE_API bs_short MAlnplisect(bs_long *rc, const ma_line *line, const ma_plane *plane,
                                 const double *tol, double *point, double *t);
/* *d2 = the squared distance of the point from the infinite line (from p0
 * for a zero-length line).  TRUE. */
HULVANE_API bs_short MAptln2dis(bs_long *rc, const double *point, const ma_line *line, double *d2);

BS_EXTERN_C_END

#endif
