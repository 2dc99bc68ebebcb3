/* MA point tests and distances: the squared distance of a point from an arc
 * and from an ellipse (the nearest foot of its normals), whether a point
 * lies in a filled ellipse or in a truncated cone and on its boundary, and
 * the normal of an ellipse.  MA status word first (quellan/ma/ma_types.h);
 * every argument a pointer. */
#ifndef QUELLAN_MA_POINTTESTS_H
#define QUELLAN_MA_POINTTESTS_H

#include "quellan/ma/ma_types.h"

BS_EXTERN_C_BEGIN

/* *d2 = the smallest squared distance from the point to the feet of its
 * normals on the arc (hulvane's MAptarproj, which gets the caller's status
 * word first).  MA_FAILURE and FALSE when no foot lies on the arc. */
QUELLAN_API bs_short MAptar2dis(bs_long *rc, const double *point, const ma_arc *arc, double *d2);
/* *d2 = the smallest squared distance from the point to the feet of its
 * normals on the full ellipse (a degenerate ellipse: to its nearest point).
 * TRUE when a distance was computed. */
QUELLAN_API bs_short MAptel2dis(bs_long *rc, const double *point, const ma_ellipse *ellipse,
                                double *d2);
/* TRUE when the point lies in the filled ellipse: within *tol of the curve
 * (*on = 1), or inside it within *tol of its plane (*on = 0).  FALSE
 * outside; MA_FAILURE when no distance could be computed. */
QUELLAN_API bs_short MAptinel(bs_long *rc, const double *point, const ma_ellipse *ellipse,
                              const double *tol, bs_short *on);
/* TRUE when the point lies in the truncated cone (between its end planes
 * within *tol, and inside or within *tol of the lateral surface, measured
 * radially in the section through the point); *on = 1 on the lateral
 * surface, or on an end disc when *caps is nonzero.  A flat cone (height 0)
 * is the region of its two end circles and their hull.  Never fails on
 * valid input. */
QUELLAN_API bs_short MAptincn(bs_long *rc, const double *point, const ma_cone *cone,
                              const double *tol, const bs_short *caps, bs_short *on);
/* normal = column 2 of the ellipse's frame.  TRUE. */
QUELLAN_API bs_short MAvcnrel(bs_long *rc, const ma_ellipse *ellipse, double *normal);

BS_EXTERN_C_END

#endif
