/* Knot values and parameter lists, knot rounding and re-spacing, curve
 * compatibility, knot removal within tolerance and surface refinement. */
#ifndef QUELLAN_KNOT_LISTS_H
#define QUELLAN_KNOT_LISTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Parameter list of a knot vector: the start knot, per_span evenly spaced
 * values inside each span longer than param_space_tol and the span's end
 * knot (per_span below 0 counts as 0).  params_out holds
 * 1 + (num_knots - 2 order + 1) (max(per_span, 0) + 1) values. */
QUELLAN_API void BSktvals(bs_short order, bs_long num_knots, const double *knots, bs_long per_span,
                          bs_long *count_out, double *params_out, bs_long *rc);
/* BSktvals of the curve's knots and the curve points there. */
QUELLAN_API void BScvktpts(const bspline_curve *curve, bs_long per_span, bs_long *count_out,
                           double *params_out, double *points_out, bs_long *rc);
/* BSktvals in u and in v and the grid of surface points (u fastest). */
QUELLAN_API void BSsfktpts(const bspline_surface *surface, bs_long u_per_span, bs_long v_per_span,
                           bs_long *n_u_out, bs_long *n_v_out, double *u_params_out,
                           double *v_params_out, bs_long *n_points_out, double *points_out,
                           bs_long *rc);
/* Node values of the curve in [*range_a, *range_b] (at most range_c of
 * them, the room of params_out) and the curve points there. */
QUELLAN_API void BScvnodptrg(const bspline_curve *curve, const double *range_a,
                             const double *range_b, bs_long range_c, bs_long *count_out,
                             double *params_out, double *points_out, bs_long *rc);
/* n evenly spaced parameters over the curve's range, the last exactly the
 * end knot. */
QUELLAN_API void BSdivcvkt(bs_long n, const bspline_curve *curve, double *params_out, bs_long *rc);
/* Order 3 only: a midpoint knot in every span whose two ends are each a
 * double knot or an end of the range. */
QUELLAN_API void BSadktbmkt3(bs_short order, bs_long num_knots, const double *knots,
                             double knot_tol, bs_long *count_out, double *knots_out, bs_long *rc);
/* Every distinct interior knot raised to multiplicity order - 1 in u (type
 * 0), v (1) or both (2), into the caller's surface out. */
QUELLAN_API void BSsfincktm(const bspline_surface *surface, bs_long type, bspline_surface *out,
                            bs_long *rc);

/* value rounded to the decimal grid of the given step. */
QUELLAN_API void BSroundval(double value, double step, double *value_out, bs_long *rc);
/* Interior knots rounded to a decimal grid chosen from the mean span,
 * refined where rounding would merge knots; the result is non-decreasing. */
QUELLAN_API void BSroundkts(bs_short order, bs_short periodic, bs_long num_knots,
                            const double *knots, double *knots_out, bs_long *rc);
/* Interior knots of a Bezier-segment curve re-spaced so that the parameter
 * ratio at each junction is the ratio of the pole legs; range [0, 1]. */
QUELLAN_API void BSmodcvmkts(bspline_curve *curve, bs_long *rc);
/* The same for a surface in u (0), v (1) or both (2). */
QUELLAN_API void BSmodsfmkts(bs_long direction, bspline_surface *surface, bs_long *rc);
/* Makes two curves compatible: same order, common knots, both rational or
 * both not.  TRUE on success. */
QUELLAN_API bs_short BSmk_cvs_cp(bs_long *rc, bspline_curve *curve1, bspline_curve *curve2);

/* Knot removal: mode 0 every knot removable without changing the curve,
 * other modes all knots equal to `knot` when the curve stays within
 * dist_tol; the result in out, the removed values in knots_out. */
QUELLAN_API void BSrmktsnchg(const bspline_curve *curve, bs_short mode, double knot,
                             bspline_curve *out, bs_long *count_out, double *knots_out,
                             bs_long *rc);
/* The surface refined in place in u (direction 1) or v (any other) to the
 * target knot vector; its arrays must have room for the refined counts. */
QUELLAN_API void BSrefine_sf(bspline_surface *surface, bs_short direction, bs_long target_num_knots,
                             const double *target_knots, bs_long *rc);

BS_EXTERN_C_END

#endif
