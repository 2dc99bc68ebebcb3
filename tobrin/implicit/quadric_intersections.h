/* Intersections of a circular cone or cylinder with a second quadric
 * (a quadric_matrix, see quadric_frames.h), worked in the frame of the
 * first surface: the polynomials of the intersection along the generators
 * of circle parameter t, and the rotation of the circle parameter that keeps
 * the wanted curve off t = infinity.  Coefficient arrays are in ascending
 * powers of t.  curve_case: CURVE_TWO_CONICS 0, CURVE_ONE_BRANCH 1. */
#ifndef TOBRIN_IMPLICIT_QUADRIC_INTERSECTIONS_H
#define TOBRIN_IMPLICIT_QUADRIC_INTERSECTIONS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

enum { CURVE_TWO_CONICS = 0, CURVE_ONE_BRANCH = 1 };

/* On the cone of frame z axis and T = tan(half angle), X = lambda v(t) with
 * v = (T (1 - t^2), 2 T t, 1 + t^2): the quadric reads
 * A(t) lambda^2 + B(t) lambda + C = 0; A (5), B (3), C and the discriminant
 * D = B^2 - 4 A C (5).  No status. */
TOBRIN_API void BSintcoplyn(double T, const double *quadric, double *A, double *B, double *C,
                            double *D);
/* On the cylinder of radius r about the frame z axis, with the homogeneous
 * height zeta = z (1 + t^2): A zeta^2 + B(t) zeta + C(t) = 0; A, B (3),
 * C (5), D = B^2 - 4 A C (5).  No status. */
TOBRIN_API void BSintcyplyn(double radius, const double *quadric, double *A, double *B, double *C,
                            double *D);
/* The angle phi that moves the middle of the widest arc where D < 0 to
 * t = infinity (0 when D has no usable real roots), M = [[cos, sin],
 * [-sin, cos]] (frame (x, y) = M (x', y')), the quadric in the rotated frame
 * and the rotated circle parameters s0..s2 of the guide parameters t0..t2
 * (DBL_MAX stands for infinity) and, for CURVE_TWO_CONICS, s3 of the double
 * point t3.  Codes of the root finders, divisions and matrix products pass
 * through; traces "BSintcylrot". */
TOBRIN_API void BSintcylrot(const double *D, const double *quadric, bs_long curve_case, double t0,
                            double t1, double t2, double t3, double *M, double *rotated,
                            double *s0, double *s1, double *s2, double *s3, bs_long *rc);
/* The piece from the first guide point through the second to the third of
 * a cylinder-quadric intersection with a double point at the rotated
 * circle parameter s3 (rotated quadric of BSintcylrot; s_i, z_i the
 * guide points' rotated circle parameters and heights), exactly: four rows
 * X, Y, Z, W of 5 power-basis coefficients over v in [-1, 1], the point
 * (X/W, Y/W, Z/W) in the rotated frame.  A start or end at the double
 * point is allowed.  RC_INVALID when s1 = s3, when q = D / (t - s3)^2
 * gives neither a hyperbolic nor an elliptic form (also when it is
 * degenerate: a second double point); RC_UNSUPPORTED when both ends lie at
 * the double point; traces "BSintcylqs0". */
TOBRIN_API void BSintcylqs0(double radius, const double *quadric, double s0, double z0, double s1,
                            double z1, double s2, double z2, double s3, double *result,
                            bs_long *rc);

BS_EXTERN_C_END

#endif
