/* hulvane: full arcs of ellipses, circles in a plane, angles of points on
 * circles and polylines of arcs (ma_ellipse, ma_arc).
 *
 * The angle of a local point (x, y) of an ellipse with semi-axes a, b is its
 * eccentric angle atan2(y / b, x / a) (the polar angle for a circle), in
 * [0, 2 pi); the point of angle w is origin + frame (a cos w, b sin w, 0).
 * Status word first, MA_SUCCESS on entry (see hv_vectors.h). */
#ifndef HV_ELLIPSES_H
#define HV_ELLIPSES_H

#include "common/ma_types.h"

BS_EXTERN_C_BEGIN

/* arc = the full ellipse: its fields copied, start 0, sweep exactly
 * 6.283185307179586.  TRUE. */
HULVANE_API bs_short MAeltoar(bs_long *rc, const ma_ellipse *ellipse, ma_arc *arc);
/* arc = the full circle of the radius about centre in the plane of the
 * normal: a = b = radius, origin = centre, frame columns x, y, z with
 * z = unit(normal) and (z, x, y) the rows of MAxrotmx(normal); start 0,
 * sweep 2 pi.  FALSE with MA_OUT_OF_RANGE for a negative or non-finite
 * radius, MA_DEGENERATE for a zero normal. */
HULVANE_API bs_short MAcrrcsconstr(bs_long *rc, const double *radius, const double *centre,
                                   const double *normal, ma_arc *arc);
/* *angle = the angle of the world point's local coordinates on the arc's
 * ellipse (see above); FALSE with MA_DEGENERATE when a or b is 0 or the
 * point lies at the centre. */
HULVANE_API bs_short MAptwcangel(bs_long *rc, const double *point, const ma_arc *arc,
                                 double *angle);
/* Polyline of the arc.  sampling points to a bs_long n >= 2: the polyline
 * gets n points at the angles start + i sweep / (n - 1), i = 0 .. n - 1; its
 * points array must have room for n points.  FALSE with MA_OUT_OF_RANGE for
 * a null sampling argument or n < 2. */
HULVANE_API bs_short MApyfrar(bs_long *rc, const ma_arc *arc, const void *sampling,
                              ma_polyline *polyline);

BS_EXTERN_C_END

BS_EXTERN_C_BEGIN

/* *angle = the eccentric angle atan2(y / b, x / a) in [0, 2 pi) of the
 * point given in the ellipse's local coordinates (z is not read; the polar
 * angle where a or b is 0 or the two are equal).  FALSE with MA_DEGENERATE
 * (angle 0) for the point (0, 0). */
HULVANE_API bs_short MAptangel(bs_long *rc, const double *local_point, const ma_ellipse *ellipse,
                               double *angle);
/* TRUE when the angle lies on the arc of angles from *start to
 * *start + *sweep (a negative sweep runs the other way), taken modulo
 * 2 pi, with an angular margin of 1e-12 at both ends; a sweep of at least
 * a full turn holds every angle.  FALSE otherwise (the status stays
 * MA_SUCCESS). */
HULVANE_API bs_short MAangonar(bs_long *rc, const double *angle, const double *start,
                               const double *sweep);

BS_EXTERN_C_END

#endif
