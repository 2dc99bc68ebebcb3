/* Straight lines at curve and surface points, rotations, matrix inverse and
 * frames.  Output lines are caller-allocated bspline_curve records with room
 * for 2 poles and 4 knots.  Matrices are row-major; angles in radians except
 * the angle of BSlnangcvpt (degrees).  Every routine clears the status word
 * on entry and traces a failure once under its own name. */
#ifndef QUELLAN_TEXTFORM_LINES_FRAMES_H
#define QUELLAN_TEXTFORM_LINES_FRAMES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Line from the curve point S at t toward the foot of point on the line
 * through S at angle degrees to the tangent, turning about the normal N. */
QUELLAN_API void BSlnangcvpt(const bspline_curve *curve, double t, double angle,
                             const double *point, const double *N, bspline_curve *line,
                             bs_long *rc);

/* Line from the curve point at *t along the principal normal to the foot
 * of point. */
QUELLAN_API bs_short BSlnnorcvpt(bs_long *rc, const bspline_curve *curve, const double *t,
                                 const double *point, bspline_curve *line);

/* Line in the tangent plane of the surface at (*u, *v) from the surface
 * point toward the shadow of point. */
QUELLAN_API bs_short BSlntnsfpt(bs_long *rc, const bspline_surface *surface, const double *u,
                                const double *v, const double *point, bspline_curve *line);

/* Extends (or, with trim set, trims) a line segment to the foot of point. */
QUELLAN_API bs_short BSlnxt(bs_long *rc, const bspline_curve *line_in, const double *point,
                            bspline_curve *line_out, const bs_short *trim);

/* z-y-z Euler angles of R1^T R2 = Rz(a1) Ry(a2) Rz(a3) and the three
 * rotations. */
QUELLAN_API void BSeulerang(const double *R1, const double *R2, double *a1, double *a2, double *a3,
                            double *Rz1, double *Ry2, double *Rz3, bs_long *rc);

/* Inverse of the n x n matrix A; RC_SINGULAR for a singular matrix. */
QUELLAN_API void BSinv_mat(bs_long n, const double *A, double *inverse, bs_long *rc);

/* Rotation (transpose of the upper-left block), translation and scale of a
 * 4 x 4 homogeneous matrix. */
QUELLAN_API void BStrfrhommx(const double *H, double *rotation, double *translation, double *scale,
                             bs_long *rc);

BS_EXTERN_C_END

#endif
