/* Points, tangents and normals of curves and surfaces for line and axis
 * constructions, on top of the evaluators of vs_eval.h.  Status words are
 * written only on failure (the evaluators' codes pass unchanged). */
#ifndef VS_CURVEPTS_H
#define VS_CURVEPTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* For each of the n parameters: the curve point S and S + length T, T the
 * unit tangent (6 doubles per parameter).  FALSE with RC_ZERO_LENGTH where
 * the first derivative vanishes, RC_INVALID for n < 1 or null arrays. */
VARSELL_API bs_short BScvarrevt(const bspline_curve *curve, const double *params, bs_long n,
                                double length, double *out, bs_long *rc);

/* Unit principal normal at *t (the part of C'' perpendicular to C',
 * normalised) and the unit binormal.  *straight is 1 (normal and binormal
 * not written) where |C' x C''| <= zero_tol |C'|^3 (zero curvature).  TRUE;
 * FALSE with RC_ZERO_LENGTH for a vanishing C'. */
VARSELL_API bs_short BSprncp_nor(bs_long *rc, const bspline_curve *curve, const double *t,
                                 double *normal, double *binormal, bs_short *straight);

/* Surface derivatives at (*u, *v) for *nder = 1, each set four 3-vectors
 * (S, Su, Sv, Suv): set0 at the point.  *uflag (*vflag) is 1 when |Su|
 * (|Sv|) is not above dist_tol; then Su (Sv) of set0 is replaced by the
 * same derivative taken a small step (1e-6 of the range) into the surface
 * across the degenerate edge, and set1 (set2) holds the whole set there,
 * set3 the set at both steps.  Sets not needed are copies of set0.  TRUE;
 * RC_INVALID for *nder other than 1 or null arrays. */
VARSELL_API bs_short BSsfeval_b(bs_long *rc, const bspline_surface *surface, const double *u,
                                const double *v, const bs_long *nder, bs_short *uflag,
                                bs_short *vflag, double *set0, double *set1, double *set2,
                                double *set3);

/* *t brought into the curve's range knots[order-1] .. knots[num_poles] by
 * clamping (closed curves are wrapped by the solvers before they call back).
 * RC_INVALID for null arrays or a non-finite parameter. */
VARSELL_API void BSadjpar(const double *knots, bs_short order, bs_long num_poles, double *t,
                          bs_long *rc);

BS_EXTERN_C_END

#endif
