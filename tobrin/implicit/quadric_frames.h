/* Quadric matrices of circular cones, cylinders and spheres, the change of a
 * quadric and of guide points into the frame of a first surface, and circle
 * parameters of points on its section circles.
 *
 * A quadric_matrix is 16 doubles, a symmetric 4 x 4 matrix stored row by
 * row: the block [0..2][0..2] is the quadratic part A, [i][3] = [3][i] = b_i
 * half the linear coefficients, [3][3] the constant c; the surface is
 * x^T A x + 2 b.x + c = 0.  A frame is an origin and a rotation matrix whose
 * columns are the frame's axes in world coordinates (the third column the
 * unit axis of the first surface), so that a world point x has the frame
 * coordinates R^T (x - origin).  Routines with a status word clear it on
 * entry and trace a failing code once. */
#ifndef TOBRIN_IMPLICIT_QUADRIC_FRAMES_H
#define TOBRIN_IMPLICIT_QUADRIC_FRAMES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Matrix of the circular cone ((x - P).n)^2 - cos^2(half_angle)|x - P|^2 = 0
 * (both nappes, positive near the axis), n the unit axis.  RC_INVALID for
 * null or non-finite data, RC_ZERO_LENGTH for a zero axis; the matrix is
 * then not written. */
TOBRIN_API void BSconproj(const double *apex, const double *axis, double half_angle, double *matrix,
                          bs_long *rc);
/* Matrix of the circular cylinder |x - P|^2 - ((x - P).n)^2 - r^2 = 0
 * (negative inside).  Failures as BSconproj. */
TOBRIN_API void BScylproj(double radius, const double *point, const double *axis, double *matrix,
                          bs_long *rc);
/* Matrix of the sphere |x - centre|^2 - r^2 = 0.  Cannot fail. */
TOBRIN_API void BSsphproj(double radius, const double *centre, double *matrix);
/* The frame of a first surface with the given axis and origin (rotation out,
 * columns = axes), the quadric in frame coordinates, and p1, p2, p3 (and p4
 * when three_points is 0) in frame coordinates in points_out (4 x 3; the
 * fourth left untouched otherwise).  Codes of the frame routines pass
 * through; traces "BSrotmatorg". */
TOBRIN_API void BSrotmatoxz(const double *axis, const double *origin, const double *matrix,
                            bs_long three_points, const double *p1, const double *p2,
                            const double *p3, const double *p4, double *rotation,
                            double *matrix_out, double *points_out, bs_long *rc);
/* t = tan(theta / 2) of (x, y) = r (cos theta, sin theta), r signed; the
 * point theta = pi gives at_infinity = 1 and t = 0.  r = 0 gives t = 0. */
TOBRIN_API void BSinvcircle(double r, double x, double y, bs_short *at_infinity, double *t);
/* Polar angle of (x, y) in (-pi, pi]; (0, y <= 0) gives -pi/2. */
TOBRIN_API void BScircleang(double x, double y, double *angle);

BS_EXTERN_C_END

#endif
