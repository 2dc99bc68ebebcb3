/* hulvane: feet of normals from a point to an ellipse or an arc, the
 * extrema of the distance between a line and an ellipse, the closest
 * points of a line and an arc, and the segment of a flat arc.
 *
 * Method: with E(w) = origin + frame (a cos w, b sin w, 0) the point of
 * eccentric angle w (hv_ellipses.h), every stationary-point condition
 * here is a trigonometric polynomial of degree 2 in w,
 *   g(w) = p1 cos w + q1 sin w + p2 cos 2w + q2 sin 2w,
 * whose zeros are the roots of a quartic in tan(w / 2) (MArpoly, which
 * reports a multiple root once) together with w = pi when the quartic's
 * leading coefficient vanishes; each zero is polished by Newton's
 * iteration on g.  A stationary point is a local minimum when its value is
 * at most those of its neighbours in angular order (cyclically on a full
 * ellipse; on an arc the arc's end points close the order).
 *
 * Arcs: the sweep of an ma_arc is tested with MAangonar (hv_ellipses.h).
 * Feet are written three doubles each, nearest first.  Status word first,
 * MA_SUCCESS on entry (see hv_vectors.h). */
#ifndef HV_FEET_H
#define HV_FEET_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* Feet of the normals from point to the arc that lie in its sweep (at most
 * 4, room for 12 doubles in feet), nearest first, and their number in *n.
 * When every point of the arc is a foot (the centre of a circle), the
 * arc's start point is written and *n = -1, which stands for one foot.  A
 * point arc (a = b = 0) gives its centre and a flat arc (one semi-axis 0)
 * the nearest point of its segment (MAdegenar), both with *n = 1.  *n = 0 (TRUE) when
 * no foot lies in the sweep.  FALSE with MA_OUT_OF_RANGE for a non-finite
 * or negative field. */
HULVANE_API bs_short MAptarproj(bs_long *rc, const double *point, const ma_arc *arc, bs_short *n,
                                double *feet);
/* Feet of the normals from point to the full ellipse (at most 4), nearest
 * first; the centre of a circle gives one foot (*n = 1).  For a degenerate
 * ellipse (a or b is 0) one foot, the nearest point of its segment or its
 * centre, is written with *n = 1 and FALSE with MA_DEGENERATE. */
HULVANE_API bs_short MAptelproj(bs_long *rc, const double *point, const ma_ellipse *ellipse,
                                bs_short *n, double *feet);
/* For an arc with exactly one zero semi-axis: the segment it collapses to
 * (the points of the arc's sweep on the remaining axis, from the lowest to
 * the highest coordinate along it), written into segment's two points.
 * FALSE with MA_DEGENERATE when neither or both semi-axes are 0. */
HULVANE_API bs_short MAdegenar(bs_long *rc, const ma_arc *arc, ma_line *segment);
/* Extrema of the distance between the infinite line and the arc's full
 * ellipse: the local minima of |E(w) - line|, at most two, the smallest
 * first; *n pairs of the line point (line_points, 3 doubles each) with its
 * line parameter and the ellipse point.  A line crossing the ellipse gives
 * its crossings (distance 0).  work_line and work_ellipse receive the same
 * pairs in the ellipse's local coordinates; *work receives the number of
 * stationary points examined.  FALSE with MA_NOT_REACHED, one pair written
 * (w = 0), when the distance is constant (the axis of a circle) or the line
 * has zero length. */
HULVANE_API bs_short MAlnelextrema(bs_long *rc, const ma_line *line, const ma_arc *arc,
                                   double *line_points, double *work_line, double *line_params,
                                   double *ellipse_points, double *work_ellipse, bs_short *n,
                                   bs_long *work);
/* Closest-point pairs of the infinite line and the arc: the local minima of
 * the distance over the arc's sweep (its end points included for an arc
 * that is not the full ellipse), at most two, the smallest first: line
 * points, arc points and line parameters, *n pairs.  A constant distance
 * gives the pair at the arc's start.  FALSE with MA_DEGENERATE for a
 * zero-length line. */
HULVANE_API bs_short MAlnarproj(bs_long *rc, const ma_line *line, const ma_arc *arc,
                                double *line_points, double *arc_points, double *line_params,
                                bs_short *n);

BS_EXTERN_C_END

#endif
