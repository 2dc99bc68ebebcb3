/* Silhouette (contour) curves of one tensor-product Bezier patch for a
 * parallel view direction d: the curves on which det(Su, Sv, d) = 0.
 *
 * Patches: coordinate rows x, y, z and, when rational, a weight row after
 * them (coordinates weighted), (du + 1)(dv + 1) doubles per row, u index
 * fastest, Bezier nets over [-1, 1]^2 (power form for BScv2d3d).  Every
 * routine clears its status word on entry and traces one line under its own
 * name when it returns a nonzero code. */
#ifndef TOBRIN_IMPLICIT_PATCH_SILHOUETTES_H
#define TOBRIN_IMPLICIT_PATCH_SILHOUETTES_H

#include "common/bs_types.h"
#include "outside/varsell/vs_entries.h"

BS_EXTERN_C_BEGIN

/* Silhouette branches of the patch (degrees du, dv >= 1; rational 0 or 1)
 * for the direction d.  *uv_handle gets a set of kind 600 (entry i: branch
 * i, LEGEND, ndim 2, tag the branch kind, extra[0..3] start u, start v, end
 * u, end v); *space_handle a set of kind 500 whose entry i is the image of
 * branch i, a uniform BSPLIN curve without knots: one Bezier segment for a
 * straight polynomial branch (weighted for a rational patch), else a fit of
 * the given order within tol.  The contour equation is resolved at the
 * tolerance of BScntapptol.  No branch: an empty uv set and no space set.
 * RC_NEGATIVE_COUNT when the equation vanishes identically (a flat patch
 * seen edge-on).  RC_INVALID for null pointers, degrees below 1, rational
 * other than 0 or 1, non-finite input, tol <= 0, an order outside 1..64 or
 * d = 0.  Failures after the uv set was made leave the sets made so far
 * with the caller. */
TOBRIN_API void BScntappdir(const double *direction, bs_long du, bs_long dv, bs_long rational,
                            const double *bezier, bs_short order, double tol,
                            work_curve_set **uv_handle, work_curve_set **space_handle, bs_long *rc);

/* *equation_tol = sqrt(L_u L_v) tol, L_u the longer of the boundary curves
 * v = -1 and v = 1, L_v of u = -1 and u = 1.  RC_UNSUPPORTED when L_u or
 * L_v is not greater than tol (the patch degenerates to a curve or a
 * point); RC_INVALID for null pointers, negative degrees, rational other
 * than 0 or 1 and a negative or non-finite tol. */
TOBRIN_API void BScntapptol(bs_long du, bs_long dv, bs_long rational, const double *bezier,
                            double tol, double *equation_tol, bs_long *rc);

/* Space image of one branch (degree k, rational code, Legendre block) on the
 * power-form patch of ndim coordinate rows (a weight row after them when
 * rational is 1).  A straight polynomial branch (k = 1, code 0) gives the
 * Bezier poles of one segment, *curve_rational = rational; every other
 * branch is sampled, fitted within tol and written as the poles of a
 * uniform B-spline of the given order, *curve_rational = 0.  *poles is a new
 * array of (ndim + *curve_rational) rows of *count poles (BSdbgfree). */
TOBRIN_API void BScv2d3d(bs_long k, bs_long code, const double *block, bs_long ndim, bs_long du,
                         bs_long dv, bs_long rational, const double *canonical, double tol,
                         bs_long order, bs_long *count, double **poles, bs_long *curve_rational,
                         bs_long *rc);

BS_EXTERN_C_END

#endif
