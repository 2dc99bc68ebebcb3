/* Re-approximation of B-spline curves by uniform non-rational ones through
 * a Legendre fit, deviation tests between curves and between surfaces,
 * degeneracy of a pole set, and offsets of surfaces by approximation.
 *
 * Routines clear their status word on entry (except BSchkcvdegn, which
 * writes it only on failure) and trace once under their own name when they
 * return a nonzero status. */
#ifndef TOBRIN_APPROXIMATION_CURVE_REAPPROXIMATION_H
#define TOBRIN_APPROXIMATION_CURVE_REAPPROXIMATION_H

#include "common/bs_types.h"
#include "tobrin/approximation/surface_approximation.h"

BS_EXTERN_C_BEGIN

/* New non-rational uniform B-spline curve (BSfreecv) within tol of curve,
 * of order d + 1 clamped to orders {minimum, maximum}, d the Legendre
 * degree that meets tol / 2; *error = the truncation error, *order_out =
 * d + 1.  RC_INVALID for maximum < minimum or minimum < 1, RC_UNSUPPORTED
 * for maximum > 62, RC_NO_SOLUTION when tol / 2 is missed at degree 59. */
TOBRIN_API void BScnvbs1bs2(const bspline_curve *curve, double tol, const bs_long orders[2],
                            bspline_curve **result, double *error, bs_long *order_out, bs_long *rc);
/* Legendre series (3 rows of *degree + 1, on s in [-1, 1] over the curve's
 * parameter range) of the curve: 80 Gauss-Legendre samples, degree-61 fits,
 * truncated within tol to a degree between min_degree and min(max_degree,
 * 59); coef holds 3 x 62 doubles; *ndim = 3; ignored is not read. */
TOBRIN_API void BScnvbslgd1(const bspline_curve *curve, double tol, bs_long min_degree,
                            bs_long max_degree, bs_long *ndim, bs_long *degree, double coef[],
                            void *ignored, double *error, bs_long *rc);
/* Largest distance between the points of the two curves at n equally
 * spaced parameters of their own ranges, with the parameter pair where it
 * occurs (params untouched when every pair coincides).  method 1 only
 * (2 RC_UNSUPPORTED, others RC_INVALID); n >= 2. */
TOBRIN_API void BScnvbstst1(const bspline_curve *curve1, const bspline_curve *curve2, bs_long n,
                            bs_long method, double *max_distance, double params[2], bs_long *rc);
/* The same for two surfaces on nu x nv grids of their rectangles, the first
 * offset by distance along its unit normals; params = {u1, v1, u2, v2}. */
TOBRIN_API void BScnvbstst2(const bspline_surface *surface1, double distance, const uv_rect *rect1,
                            const bspline_surface *surface2, const uv_rect *rect2, bs_long nu,
                            bs_long nv, bs_long method, double *max_distance, double params[4],
                            bs_long *rc);
/* *degenerate = 1 when every one of the n poles (ndim coordinate rows of n
 * values, then a weight row when rational) lies within tol of their
 * centroid, else 0.  Writes *rc only on failure: RC_NO_SCRATCH, RC_INVALID
 * for n < 1, ndim < 1 or null pointers, RC_WEIGHT_TOO_SMALL for a zero
 * weight. */
TOBRIN_API void BSchkcvdegn(bs_long ndim, bs_long rational, bs_long n, const double values[],
                            double tol, bs_short *degenerate, bs_long *rc);

/* Non-rational approximation (as BScnvsf2bs2, same arguments after the
 * distance) of the offset of surface by distance along its unit normals
 * (Su x Sv normalised).  The distance is handed to the evaluator in
 * thread-local storage: calls on one thread must not overlap. */
TOBRIN_API void BSoffsf1bs1(const bspline_surface *surface, double distance, double tol,
                            const bs_long order_bounds[4], bspline_surface **result,
                            bs_long orders_out[2], double errors_out[2], bs_long *rc);

BS_EXTERN_C_END

#endif
