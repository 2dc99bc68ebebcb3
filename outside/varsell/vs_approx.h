/* Knot removal residuals, least-squares re-approximation of curves on a
 * given knot vector, the largest deviation between two curves, and arc
 * lengths of curves.  Rational curves are handled through their
 * homogeneous coordinates (x w, y w, z w, w), which are a plain spline.
 * Status words are written only on failure: RC_INVALID for a null or
 * inconsistent record or a bad argument, RC_NO_SCRATCH for refused scratch
 * memory, RC_SINGULAR when the least-squares system cannot be solved. */
#ifndef VS_APPROX_H
#define VS_APPROX_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* For each interior knot index j = order .. num_poles - 1, the triple
 * residuals[3 (j - order) + c] >= 0: how far (per coordinate c, in the
 * homogeneous pole space, the weight difference scaled by the largest
 * coordinate) the two one-sided reconstructions of the knot removal
 * disagree when one occurrence of knots[j] is removed.  0 (up to rounding)
 * exactly when that occurrence can be removed without changing the curve. */
VARSELL_API void BSrkv_f_kts(const bspline_curve *curve, double *residuals, bs_long *rc);

/* Approximates each of the num_curves curves on the knot vector knots
 * (new_num_poles + order values, the curve's order, over the curve's
 * parameter range) by the L2 projection of its homogeneous form, with the
 * end points kept (and the end tangents when the flags are set), and writes
 * the result into out[i], a record with room for new_num_poles poles (and
 * weights when rational) and the knots.  A curve that lies in the new
 * spline space is reproduced. */
VARSELL_API void BSbrapproxs(bs_long num_curves, bspline_curve **curves, bs_long new_num_poles,
                             const double *knots, bs_short keep_start_tangent,
                             bs_short keep_end_tangent, bspline_curve **out, bs_long *rc);

/* Largest distance |a(t) - b(t)| over the common parameter range, found by
 * dense sampling of every span of both knot vectors and golden-section
 * refinement.  *t_a and *t_b receive the parameter of the maximum, pt_a and
 * pt_b the two points; t_b2 receives it again.  Any of the parameter and
 * point outputs may be null and may be the same variables. */
VARSELL_API void BSnrm_2_cvs(const bspline_curve *a, const bspline_curve *b, double *max_dev,
                             double *t_a, double *t_b, double *pt_a, double *t_b2, double *pt_b,
                             bs_long *rc);

/* Arc length of the curve between *t0 and *t1 (either order) by adaptive
 * Gauss-Legendre quadrature on every knot span, to the relative tolerance
 * arclen_tol, with a bounded number of halvings per call (the estimate in
 * hand is kept when they run out).  *flag = 1 when a length was computed,
 * 0 on failure: RC_INVALID for an inconsistent curve, a non-finite pole,
 * weight or parameter, or a length that overflows; RC_OUT_OF_DOMAIN for a
 * parameter outside the curve's range by more than knot_tol.  t_mid and
 * factor are accepted and not used. */
VARSELL_API double BSarclen(bs_long *rc, bs_short *flag, const bspline_curve *curve,
                            const double *t0, const double *t1, const double *t_mid,
                            const double *factor);
/* The parameter between *t0 and *t1 at arc distance *distance from *t0
 * (total, the length from t0 to t1, may be null or <= 0 to have it
 * computed); Newton's method on the length with bisection safeguards.
 * RC_OUT_OF_DOMAIN for a distance outside 0 .. total.  TRUE. */
VARSELL_API bs_short BSiarcln2(bs_long *rc, const bspline_curve *curve, const double *total,
                               const double *t0, const double *distance, const double *t1,
                               double *param);

/* Arc length of the curve between *t0 and *t1 (either order) within
 * arclen_tol, into *length: BSarclen's quadrature.  TRUE; FALSE with
 * BSarclen's codes (RC_INVALID for a null or inconsistent curve or
 * non-finite input, RC_OUT_OF_DOMAIN for a parameter outside the range). */
VARSELL_API bs_short BSarclength(bs_long *rc, const bspline_curve *curve, const double *t0,
                                 const double *t1, double *length);

BS_EXTERN_C_END

#endif
