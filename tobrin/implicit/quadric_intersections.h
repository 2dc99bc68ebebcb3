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

/* Capacity of the pole lists of BSquadcon and BSquadlgd: at most 8 table
 * poles, each entering the window at most twice. */
enum { QUADRIC_MAX_POLES = 16 };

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
                            double t1, double t2, double t3, double *M, double *rotated, double *s0,
                            double *s1, double *s2, double *s3, bs_long *rc);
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

/* ---- genus-1 tabulation and poles --------------------------------------- */

/* The four complex poles P[i] + i R[i] (normalised elliptic argument,
 * real period 2; pairs 0, 1 and 2, 3 conjugate) of a cone's intersection
 * curve: the roots z of A on the sheet where the signed root equals
 * -B(z), for the normal form (E, m, S, kind) of BSukelltab.
 * RC_UNSUPPORTED when A has a real root (the curve reaches infinity),
 * RC_IMPRECISE when the root value at a computed pole differs in modulus
 * from |B(z)| (beyond 1e-8 relative); traces "BSdenconqs1". */
TOBRIN_API void BSdenconqs1(const double *A, const double *B, double m, const double *E, double S,
                            bs_long kind, double *P, double *R, bs_long *rc);
/* The wanted arc of w^2 = D(t) of a cone-quadric intersection (A, B, D of
 * BSintcoplyn) from (s0, w0) through (s1, w1) to (s2, w2) (only the signs
 * of the w read): the n curve parameters and signed roots at the
 * Gauss-Legendre nodes of the normalised elliptic argument (BSukelltab),
 * and the k <= QUADRIC_MAX_POLES poles of the point in the fit variable
 * (the arc is [-1, 1]), each directly followed by its conjugate.  Codes of
 * BSukelltab and BSdenconqs1 pass through; traces "BSquadcon". */
TOBRIN_API void BSquadcon(const double *A, const double *B, const double *D, double s0, double w0,
                          double s1, double w1, double s2, double w2, bs_long n, double *parameters,
                          double *roots, bs_long *k, double *pole_re, double *pole_im, bs_long *rc);
/* The same for a cylinder-quadric intersection, whose poles are the images
 * of t = +-i on both sheets; traces "BSquadlgd". */
TOBRIN_API void BSquadlgd(const double *D, double s0, double w0, double s1, double w1, double s2,
                          double w2, bs_long n, double *parameters, double *roots, bs_long *k,
                          double *pole_re, double *pole_im, bs_long *rc);

/* ---- one-branch fits ------------------------------------------------------ */

/* The piece from the first guide point through the second to the third of
 * the intersection of the cone of frame z axis (T = tan(half angle), apex
 * at the origin) with a rotated quadric of BSintcylrot (s_i, z_i the guide
 * points' rotated circle parameters and heights): four Legendre rows X, Y,
 * Z, W of *degree + 1 coefficients over [-1, 1] in a new block (*rows,
 * BSdbgfree), the point (X/W, Y/W, Z/W); W has the poles of the elliptic
 * parametrisation as roots.  Samples 20, 40, 80, 160 with fit degrees 15,
 * 31, 63, 127 until the truncation at tol drops at least two degrees.
 * RC_INVALID when |D[4]| < 1e-12, RC_FAILED when 160 samples do not
 * converge; *rows is null on every failure; traces "BSintconqs1". */
TOBRIN_API void BSintconqs1(double T, const double *quadric, double s0, double z0, double s1,
                            double z1, double s2, double z2, double tol, bs_long *degree,
                            double **rows, bs_long *rc);
/* The same for the cylinder of the given radius about the frame z axis;
 * traces "BSintcylqs1". */
TOBRIN_API void BSintcylqs1(double radius, const double *quadric, double s0, double z0, double s1,
                            double z1, double s2, double z2, double tol, bs_long *degree,
                            double **rows, bs_long *rc);

/* ---- world rows ------------------------------------------------------------ */

/* The piece from start_point through mid_point to end_point of the
 * intersection of the circular cone (apex, axis, half_angle in radians)
 * with the quadric, as four homogeneous Legendre rows X, Y, Z, W in world
 * coordinates (new block, BSdbgfree).  Only CURVE_ONE_BRANCH: any other
 * curve_case gives RC_UNSUPPORTED (double_point is then not used).  Codes
 * of the frame, rotation and fit pass through; *rows is null on every
 * failure; traces "BSintconqul". */
TOBRIN_API void BSintconqul(const double *apex, const double *axis, double half_angle,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long *degree, double **rows,
                            bs_long *rc);
/* The same for the circular cylinder (axis, point on the axis, radius);
 * CURVE_ONE_BRANCH gives Legendre rows, CURVE_TWO_CONICS (a double point
 * at double_point) the exact rational quartic of BSintcylqs0 as power-basis
 * rows of degree 4; with a second double point (a discriminant that is a
 * square up to rounding, or within the height error tol / 2 allows) the
 * conic through both exactly, in the same form.  RC_INVALID for any other
 * curve_case; traces "BSintcylqul". */
TOBRIN_API void BSintcylqul(const double *axis, const double *point, double radius,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long *degree, double **rows,
                            bs_long *rc);

/* ---- rational B-spline curves ----------------------------------------------- */

/* The piece of BSintconqul as a new rational B-spline curve (*curve,
 * BSfreecv) of the given order, its points within tol of both surfaces
 * (tol / 2 for the fit, tol / 2 for the conversion), non-uniform flag set.
 * RC_UNSUPPORTED for order < 5 before any other work; *curve is null on
 * every failure; traces "BSintconqua". */
TOBRIN_API void BSintconqua(const double *apex, const double *axis, double half_angle,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long order,
                            bspline_curve **curve, bs_long *rc);
/* The piece of BSintcylqul as a new rational B-spline curve.  For
 * CURVE_TWO_CONICS the exact order-5 form (order beyond the check unused);
 * a closed piece (start_point equal to end_point) is the two halves of the
 * conic joined.  Failures as BSintconqua; traces "BSintcylqua". */
TOBRIN_API void BSintcylqua(double radius, const double *point, const double *axis,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long order,
                            bspline_curve **curve, bs_long *rc);

/* ---- pair entry points ------------------------------------------------------- */

/* The piece from start_point through mid_point to end_point of the
 * intersection of a first cone (apex, axis, half_angle) or cylinder
 * (radius, point, axis) with a second cone, cylinder or sphere (radius,
 * centre), as a new rational B-spline curve of BSintconqua / BSintcylqua.
 * Codes of the second surface's matrix and of the intersection pass
 * through; each traces its own name. */
TOBRIN_API void BSconconint(const double *apex, const double *axis, double half_angle,
                            const double *apex2, const double *axis2, double half_angle2,
                            bs_long curve_case, const double *start_point, const double *mid_point,
                            const double *end_point, const double *double_point, double tol,
                            bs_long order, bspline_curve **curve, bs_long *rc);
TOBRIN_API void BSconcylint(const double *apex, const double *axis, double half_angle,
                            double radius2, const double *point2, const double *axis2,
                            bs_long curve_case, const double *start_point, const double *mid_point,
                            const double *end_point, const double *double_point, double tol,
                            bs_long order, bspline_curve **curve, bs_long *rc);
TOBRIN_API void BSconsphint(const double *apex, const double *axis, double half_angle,
                            double radius2, const double *centre2, bs_long curve_case,
                            const double *start_point, const double *mid_point,
                            const double *end_point, const double *double_point, double tol,
                            bs_long order, bspline_curve **curve, bs_long *rc);
TOBRIN_API void BScylconint(double radius, const double *point, const double *axis,
                            const double *apex2, const double *axis2, double half_angle2,
                            bs_long curve_case, const double *start_point, const double *mid_point,
                            const double *end_point, const double *double_point, double tol,
                            bs_long order, bspline_curve **curve, bs_long *rc);
TOBRIN_API void BScylcylint(double radius, const double *point, const double *axis, double radius2,
                            const double *point2, const double *axis2, bs_long curve_case,
                            const double *start_point, const double *mid_point,
                            const double *end_point, const double *double_point, double tol,
                            bs_long order, bspline_curve **curve, bs_long *rc);
TOBRIN_API void BScylsphint(double radius, const double *point, const double *axis, double radius2,
                            const double *centre2, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long order,
                            bspline_curve **curve, bs_long *rc);

BS_EXTERN_C_END

#endif
