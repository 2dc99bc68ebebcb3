/* Arcs and circles from points, radii and angles; biarcs; the circle
 * tangent to three planar curves.  Arc and circle outputs are caller-
 * allocated bspline_curve records with room for 7 poles, 7 weights and 10
 * knots (order 3, rational).  Angles in radians except BSaccrrdang
 * (degrees).  Every routine clears the status word on entry and traces a
 * failure once under its own name. */
#ifndef QUELLAN_TEXTFORM_ARCS_CIRCLES_H
#define QUELLAN_TEXTFORM_ARCS_CIRCLES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Case codes of BScircle4. */
enum {
    CIRCLES_SAME = 1,
    CIRCLES_APART = 2,
    CIRCLE1_INSIDE = 3,
    CIRCLE1_TOUCH_INSIDE = 4,
    CIRCLE2_INSIDE = 5,
    CIRCLE2_TOUCH_INSIDE = 6,
    CIRCLES_TOUCH_OUTSIDE = 7,
    CIRCLES_CROSS = 8
};

/* Angle of the vector (x, y) in [-pi, pi); RC_INVALID for (0, 0). */
QUELLAN_API bs_short BS4_quad(bs_long *rc, const double *x, const double *y, double *angle);

/* Relative position and intersection points of two circles in the XY
 * plane; always writes the case code on success. */
QUELLAN_API bs_short BScircle4(bs_long *rc, const double *c1, const double *r1, const double *c2,
                               const double *r2, bs_short *code, double *p1, double *p2);

/* Half circle on the diameter from start to end in the plane of plane_pt. */
QUELLAN_API bs_short BSac2ptsdia(bs_long *rc, const double *start, const double *end,
                                 const double *plane_pt, bspline_curve *arc);

/* Arc of the given radius from start to end on the side of the chord away
 * from ref; major != 0 gives the arc of more than half a turn. */
QUELLAN_API bs_short BSac2ptsrd(bs_long *rc, const double *start, const double *end,
                                const double *radius, const double *ref, const bs_short *major,
                                bspline_curve *arc);

/* Full circle through p0 and p1 of the given radius in the plane parallel
 * to XY through them, its centre the candidate nearer to ref. */
QUELLAN_API bs_short BScir2ptsrd(bs_long *rc, const double *p0, const double *p1, const double *ref,
                                 const double *radius, bspline_curve *circle);

/* Arc about centre from a start angle to an end angle (degrees,
 * counterclockwise about +z) in the plane parallel to XY through centre. */
QUELLAN_API bs_short BSaccrrdang(bs_long *rc, const double *centre, const double *start_angle,
                                 const double *end_angle, const double *radius, bspline_curve *arc);

/* Centre, radius and end points of a circular-arc curve. */
QUELLAN_API bs_short BSarcprop(bs_long *rc, const bspline_curve *arc, double *centre,
                               double *radius, double *start, double *end);

/* Unit tangent at point index (0, 1, 2) of the arc through p0, p1, p2 in
 * their order (the chord direction p0 -> p1 for collinear points). */
QUELLAN_API void BStan3ptarc(const double *p0, const double *p1, const double *p2, bs_long index,
                             double *tangent, bs_long *rc);

/* Biarc from P0 (tangent T0) to P1 (tangent T1), both arcs turning
 * counterclockwise about N: centres, radii and midpoints of the two arcs
 * and their joint J. */
QUELLAN_API void BS2actn2pts(const double *P0, const double *T0, const double *P1, const double *T1,
                             const double *N, double *C1, double *R1, double *M1, double *J,
                             double *C2, double *R2, double *M2, bs_long *rc);

/* Circle tangent to three planar curves (plane normal N), from start
 * parameters t1, t2, t3: the arc through the three points of tangency, its
 * radius and centre.  Not reentrant (solver context in file storage). */
QUELLAN_API void BSarctan3cv(const bspline_curve *curve1, const bspline_curve *curve2,
                             const bspline_curve *curve3, double t1, double t2, double t3,
                             double tol1, double tol2, double tol3, const double *N,
                             bspline_curve *arc, double *radius, double *centre, bs_long *rc);

BS_EXTERN_C_END

#endif
