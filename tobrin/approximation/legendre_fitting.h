/* Least-squares fits in the Legendre basis on [-1, 1]: curves and surfaces
 * through parametrised samples, point fitting with parameter correction
 * along a degree ladder, and skinning of surfaces through curves.
 *
 * Samples and points are component-major: component c of sample j at
 * samples[c m + j] for m samples.  Curve coefficients are component-major
 * with stride degree + 1 (P_k of component c at c (degree + 1) + k);
 * surface coefficients are legendre2_arrays (P_p(u) P_q(v) of component c at
 * c (du + 1)(dv + 1) + q (du + 1) + p).
 *
 * Every routine with a status word clears it on entry and traces once under
 * its own name when it returns a nonzero status.  Common codes: RC_INVALID
 * for null pointers, counts below their minimum and degrees outside the
 * working arrays; RC_NO_SCRATCH / RC_NO_MEMORY for refused memory;
 * RC_INVALID also when a normal matrix is not positive definite (too few
 * distinct parameters for the degree). */
#ifndef TOBRIN_APPROXIMATION_LEGENDRE_FITTING_H
#define TOBRIN_APPROXIMATION_LEGENDRE_FITTING_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Highest degree of the curve point fits (22 coefficients per component). */
#define BS_FIT_MAX_DEGREE 21
/* Highest degree of the surface point fit (441 coefficients per component). */
#define BS_FITSUR_MAX_DEGREE 20

/* ---- least-squares curve kernels ---------------------------------------- */
/* Free fit of degree >= 0 through the normal equations (Cholesky);
 * *coeffs_out is allocated (BSdbgalloc, (degree + 1) n doubles, caller frees
 * with BSdbgfree) and stays set also when the factorisation fails. */
TOBRIN_API void BSlstsq(bs_long m, bs_long n, const double *samples, const double *params,
                        bs_long degree, double **coeffs_out, bs_long *rc);
/* Fit interpolating the first and last sample (Lagrange multipliers). */
TOBRIN_API void BSlstsqc0(bs_long m, bs_long n, const double *samples, const double *params,
                          bs_long degree, double *coeffs_out, bs_long *rc);
/* Plane-curve fit (n = 2, else RC_UNSUPPORTED) interpolating the end
 * samples with end derivatives parallel to tangents {tx0, ty0, tx1, ty1}. */
TOBRIN_API void BSlstsqc1(bs_long m, bs_long n, const double *samples, const double *params,
                          const double *tangents, bs_long degree, double *coeffs_out, bs_long *rc);
/* Fit at a constraint level built into the basis: -1 free, 0 end samples
 * interpolated, 1 also end derivatives mu0 T0 and mu1 T1 along the tangents
 * (2 n doubles, start vector then end vector; read only at level 1) with
 * the factors chosen by the fit.  degree >= 1 (>= 3 at level 1), else
 * RC_INVALID; RC_SINGULAR when the tangent factors are not determined
 * (a zero tangent, for instance).  coeffs_out is written only on success. */
TOBRIN_API void BSlstsqtgt(bs_long level, bs_long m, bs_long n, const double *samples,
                           const double *params, const double *tangents, bs_long degree,
                           double *coeffs_out, bs_long *rc);

/* ---- curve point fitting with parameter correction ------------------------ */
/* Initial parameters of m points of dimension n: mode 0 cumulative chord
 * length, mode 1 the first coordinate, any other mode the values params
 * already holds; then mapped linearly onto [-1, 1] (first -1, last 1).  With
 * no extent to map (coinciding ends) the parameters are spaced evenly.  No
 * status word. */
TOBRIN_API void BSinipar(bs_long m, bs_long n, const double *points, bs_long mode, double *params);
/* One Gauss-Newton foot-point step on every parameter against the power-basis
 * curve can (n rows of degree + 1), *max_dist = largest point distance at the
 * new parameters, which are then mapped back onto [-1, 1].  RC_FAILED when a
 * derivative vanishes or the new parameters are not non-decreasing. */
TOBRIN_API void BSoptmas(bs_long degree, bs_long n, const double *can, bs_long m,
                         const double *points, double *params, double *max_dist, bs_long *rc);
/* Lowest-degree fit of the points at a constraint level (as BSlstsqtgt):
 * from start_degree (at most BS_FIT_MAX_DEGREE) up, up to passes fits and
 * parameter corrections per degree until the largest distance is below tol;
 * RC_INCOMPLETE with the degree-21 fit delivered when tol is not met.
 * passes 0: one degree-21 fit truncated within tol (*degree -1 and nothing
 * written when all of it is negligible).  coeffs holds 22 n doubles.
 * RC_INVALID also for passes < 0, a mode other than 0 or 1, fewer than two
 * points or points whose parameters have no extent. */
TOBRIN_API void BSfitmastgt(bs_long level, bs_long m, bs_long n, const double *points,
                            const double *tangents, bs_long start_degree, bs_long passes,
                            bs_long mode, double tol, bs_long *degree, double *coeffs, bs_long *rc);
/* BSfitmastgt at level -1 (no end conditions). */
TOBRIN_API void BSfitmas(bs_long m, bs_long n, const double *points, bs_long start_degree,
                         bs_long passes, bs_long mode, double tol, bs_long *degree, double *coeffs,
                         bs_long *rc);

/* ---- least-squares surface and surface point fitting ---------------------- */
/* Tensor Legendre surface of degrees (du, dv) fitted to m samples of n
 * components at the (u, v) pairs uv (u first) in the least-squares sense;
 * coeffs_out (n (du + 1)(dv + 1) doubles) is written only on success. */
TOBRIN_API void BSlstsqsur(bs_long m, bs_long n, const double *samples, const double *uv,
                           bs_long du, bs_long dv, double *coeffs_out, bs_long *rc);
/* Initial (u, v) of points in rows (counts[r] points in row r, numbered row
 * after row): u by chord length within each row, v by chord length along
 * the row centroids, both on [-1, 1].  RC_INVALID for fewer than two rows, a
 * row of fewer than two points, a row of coinciding points or coinciding
 * centroids. */
TOBRIN_API void BSiniparsur(bs_long rows, const bs_long *counts, bs_long n, const double *points,
                            double *uv, bs_long *rc);
/* One Gauss-Newton foot-point step of every (u, v) against the power-basis
 * patch can of degrees (du, dv) >= 1 (no step where Su and Sv are
 * dependent); rms and largest distance at the linearised feet; u mapped
 * back onto [-1, 1] per row (row_flag 1, the first and last rows then keep
 * their v) or globally (0), v always globally.  n = 1 copies the parameters
 * and reports zero errors.  uv_out may be uv_in. */
TOBRIN_API void BSoptmassur(bs_long rows, const bs_long *counts, bs_long n, const double *points,
                            const double *uv_in, bs_long du, bs_long dv, const double *can,
                            bs_long row_flag, double *uv_out, double *rms, double *max_dist,
                            bs_long *rc);
/* Surface of equal degrees through the rows of points: degrees from
 * start_degree (1..20) up, up to passes (>= 1) fits and corrections each,
 * until the largest distance is below tol.  *coeffs_out is allocated (n x
 * 441 doubles, BSdbgfree) and stays set after a later failure;
 * RC_INCOMPLETE with the degree-20 fit delivered when tol is not met. */
TOBRIN_API void BSfitmaspts(bs_long rows, const bs_long *counts, bs_long n, const double *points,
                            bs_long start_degree, bs_long passes, bs_long row_flag, double tol,
                            bs_long *du_out, bs_long *dv_out, double **coeffs_out, bs_long *rc);

/* ---- skinning through curves ------------------------------------------------ */
/* Single Bezier patch (BSfreesf) through num_curves >= 2 non-rational
 * one-segment curves of the given order: u along the curves, v across
 * (order *cross_degree + 1, at least 2); the fit across follows BSfitmas in
 * the RMS norm of the curves.  RC_INVALID for a rational curve or one that
 * is not a single segment of that order. */
TOBRIN_API void BSfitmassur(bs_long num_curves, bs_long order, bspline_curve **curves,
                            bs_long start_degree, bs_long passes, bs_long mode, double tol,
                            bs_long *cross_degree, bspline_surface **surface, bs_long *rc);
/* Fit across Legendre curves of different degrees (curve after curve, n
 * rows of degrees[i] + 1 scaled coefficients): *result (25 (dmax + 1) n
 * doubles, BSdbgfree, set even when the fit fails) holds row c (dmax + 1) + j
 * with stride *cross_degree + 1. */
TOBRIN_API void BSfitsfcvlg(bs_long num_curves, const bs_long *degrees, bs_long n,
                            const double *coeffs, double tol, bs_long start_degree, bs_long passes,
                            bs_long mode, bs_long *dmax, bs_long *cross_degree, double **result,
                            bs_long *rc);
/* Uniform B-spline surface (BSfreesf) through one-segment curves of any
 * orders, u along the curves (order_along), v across (order_across).
 * RC_UNSUPPORTED for a rational curve, RC_INVALID for a curve of several
 * segments. */
TOBRIN_API void BSfitsfbycv(bs_long num_curves, bspline_curve **curves, bs_long start_degree,
                            bs_long passes, bs_long mode, double tol, bs_long order_along,
                            bs_long order_across, bspline_surface **surface, bs_long *rc);

BS_EXTERN_C_END

#endif
