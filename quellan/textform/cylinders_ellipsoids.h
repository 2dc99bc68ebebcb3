/* Cylinders, parallelepipeds and ellipsoids as exact B-spline surfaces, the
 * measures of cylinder and cone surfaces, spheres through four points and
 * spherical coordinates.  Surfaces are written into caller-allocated
 * records; angles are in radians except in BSsphtcart (degrees). */
#ifndef QUELLAN_CYLINDERS_ELLIPSOIDS_H
#define QUELLAN_CYLINDERS_ELLIPSOIDS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* ---- constructors ------------------------------------------------------ */

/* Lateral surface of the right circular cylinder with axis p0 -> p1
 * through q (rational: circle in u, line in v); u runs positively about
 * p1 - p0 when orient is nonzero, about p0 - p1 otherwise.  Room: 14 poles
 * and weights, 10 u knots, 4 v knots.  TRUE; FALSE with RC_INVALID for a
 * degenerate axis or a zero radius. */
QUELLAN_API bs_short BScylaxptrm(bs_long *rc, const double *p0, const double *p1, const double *q,
                                 bs_short orient, bspline_surface *surface);

/* The four side faces of the parallelepiped on the base corners p0, p1, p2
 * (fourth corner p0 + p2 - p1) extruded by p3 - p2, as a closed bilinear
 * surface (5 x 2 poles, 7 u knots, 4 v knots; weights set to null).
 * RC_INVALID for an edge or height below dist_tol or collinear base
 * corners. */
QUELLAN_API void BSparallpip(const double *p0, const double *p1, const double *p2, const double *p3,
                             bspline_surface *surface, bs_long *rc);

/* General ellipsoid about centre with the three orthogonal semi-axes
 * axis_ends[3k..3k+2] - centre (room: 45 poles and weights, 8 u and 12 v
 * knots).  RC_INVALID for axes that are not orthogonal within cos_tol,
 * RC_ZERO_LENGTH for a zero axis. */
QUELLAN_API void BSgenellpsd(const double *centre, const double *axis_ends,
                             bspline_surface *surface, bs_long *rc);

/* Ellipsoid of revolution of the ellipse with the two foci and major axis
 * length L: about the focal line, or about the minor axis when direction
 * (normalised in place) is perpendicular to the focal line; coincident foci
 * give the sphere of diameter L.  The surface as BSgenellpsd's.
 * RC_INVALID when L does not exceed the focal distance. */
QUELLAN_API void BSellpsd3(const double *focus1, const double *focus2, double L, double *direction,
                           bspline_surface *surface, bs_long *rc);

/* Centre and radius of the sphere through four points that do not lie in
 * one plane (RC_INVALID otherwise). */
QUELLAN_API void BSsphrinfo(const double *p0, const double *p1, const double *p2, const double *p3,
                            double *centre, double *radius, bs_long *rc);

/* Cartesian point of the spherical coordinates (r, theta, phi), angles in
 * degrees: (r cos theta sin phi, r sin theta sin phi, r cos phi).  TRUE;
 * FALSE with RC_INVALID for r below base_tol. */
QUELLAN_API bs_short BSsphtcart(bs_long *rc, const double *spherical, double *cartesian);

/* ---- measures of cylinders and cones -------------------------------------
 * The surface has one direction of order 3 (rational quadratic arcs) and
 * one straight direction.  The axis line needs room for 2 poles and 4
 * knots.  Characteristic points and radius vectors are relative to the
 * section centre. */

/* Elliptic or circular cylinder, whole or partial: axis, height, lateral
 * area, six characteristic points, semi-axes, start and end radius
 * vectors turning positively about the axis. */
QUELLAN_API void BSpecylprop(const bspline_surface *surface, bspline_curve *axis, double *height,
                             double *area, double *pt1, double *pt2, double *pt3, double *pt4,
                             double *pt5, double *pt6, double *semi_axis1, double *semi_axis2,
                             double *start_radius_vec, double *end_radius_vec, bs_long *rc);

/* Elliptic or circular cylinder: axis, height, lateral area, volume, six
 * characteristic points and semi-axes (at most 7 poles around). */
QUELLAN_API void BSecylprop(const bspline_surface *surface, bspline_curve *axis, double *height,
                            double *area, double *volume, double *pt1, double *pt2, double *pt3,
                            double *pt4, double *pt5, double *pt6, double *semi_axis1,
                            double *semi_axis2, bs_long *rc);

/* Partial circular cone, possibly ending in an apex: axis from the larger
 * end towards the smaller, height, end radii, lateral area, slant length,
 * start and end radius vectors at the larger end. */
QUELLAN_API void BSpconprop(const bspline_surface *surface, bspline_curve *axis, double *height,
                            double *small_radius, double *large_radius, double *area, double *slant,
                            double *start_radius_vec, double *end_radius_vec, bs_long *rc);

/* Partial circular cylinder: axis, height, radius, lateral area, start and
 * end radius vectors. */
QUELLAN_API void BSpcylprop(const bspline_surface *surface, bspline_curve *axis, double *height,
                            double *radius, double *area, double *start_radius_vec,
                            double *end_radius_vec, bs_long *rc);

BS_EXTERN_C_END

#endif
