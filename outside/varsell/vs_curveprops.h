/* Curve properties built on evaluation: closure, the plane normal of a
 * planar curve, points with derivatives at many parameters, and curvature
 * with the turning side.  Status words are written only on failure
 * (RC_INVALID for a null or inconsistent record, the codes of BScveval). */
#ifndef VS_CURVEPROPS_H
#define VS_CURVEPROPS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Sets curve->phy_closed to 1 when the points at both range ends lie
 * within dist_tol, else 0. */
VARSELL_API void BScvtstclsd(bspline_curve *curve, bs_long *rc);
/* Unit normal of the plane of a planar curve's poles (for collinear or
 * coincident poles a unit vector perpendicular to them).  TRUE; FALSE with
 * RC_NO_PLANE for non-planar poles. */
VARSELL_API bs_short BScvnormal(bs_long *rc, const bspline_curve *curve, double *normal);
/* Points and derivatives 0 .. nder at n parameters: 3 (nder + 1) doubles
 * per parameter, as BScveval writes them.  TRUE. */
VARSELL_API bs_short BScvarreval(bs_long *rc, const bspline_curve *curve, const double *params,
                                 bs_long n, bs_long nder, double *out);
/* For each of the n parameters: value[i] = the curvature, radius[i] = its
 * reciprocal or exactly -1.0 where the curve is straight (curvature at
 * most zero_tol times the speed), and pair[6 i .. 6 i + 5] two points: the
 * point scale radius along the principal normal (toward the centre of
 * curvature), then the curve point; so the vector from the second to the
 * first points to the side toward which the curve turns.  A straight
 * point gives the curve point twice. */
VARSELL_API void BScvarrevc(const bspline_curve *curve, bs_long n, const double *params,
                            double scale, double *value, double *radius, double *pair, bs_long *rc);

/* Whether the curve is a circular arc within dist_tol: the circle through
 * its points at the start, middle and end parameters (BScircprop), then every
 * sample (16 per non-empty span) at that circle's radius from its centre and
 * in its plane.  *is_arc is 1 with centre and *radius written, else 0.  When
 * work_arc is not null (room for 7 poles, 7 weights and 10 knots) it receives
 * the arc through the three points (BSarc3pts).  TRUE; FALSE with the
 * evaluator's codes. */
VARSELL_API bs_short BStstcvfarc(const bspline_curve *curve, bs_short *is_arc, double *centre,
                                 double *radius, bspline_curve *work_arc, bs_long *rc);

/* Curve point where the tangent becomes perpendicular to dir: from the
 * parameter of the curve point nearest to point (deriv, the tangent there,
 * is accepted for the caller's bookkeeping and not needed), the first sign
 * change of C'(t) . dir up to the curve's end, found by sampling every span
 * eight times and bisecting.  *found 1 with *t and pt (3 doubles) the point,
 * 0 when the product keeps its sign; normal is not needed by the search.
 * FALSE with RC_INVALID for null arguments, else the evaluator's codes. */
VARSELL_API bs_short BScvnrpervc(const bspline_curve *curve, const double *point,
                                 const double *deriv, const double *dir, const double *normal,
                                 bs_short *found, double *t, double *pt, bs_long *rc);

BS_EXTERN_C_END

#endif
