/* Power-basis exchange forms: curves as chains of polynomial segments and
 * surfaces as grids of tensor-product polynomial patches, converted to and
 * from B-spline records.
 *
 * Forms of the coefficients: the VDA-FS form gives every segment (patch) on
 * the local parameter [0, 1] ([0, 1] x [0, 1]); the IGES-style form gives it
 * on [0, L], L the length of its global interval.  A chain of n segments
 * comes with n + 1 boundary parameters, a grid with num_u_patches + 1 and
 * num_v_patches + 1 of them; they must increase strictly.
 * Grid orders: patch (i, j) (i-th in u, j-th in v) stands at
 * num_u_patches * j + i in the VDA-FS order and at num_v_patches * i + j in
 * the IGES-style order.
 * Rational pieces are homogeneous: coef_x, coef_y, coef_z are the
 * polynomials of the weighted coordinates and coef_w that of the weight.
 * Orders lie in 1 .. 16 in each direction (RC_BAD_ORDER otherwise).
 *
 * Results of the conversions to B-splines: the pointer array comes from
 * BSdbgalloc (free with BSdbgfree), each record from BSalloccv / BSallocsf
 * (free with BSfreecv / BSfreesf).  After a failure the array, when it
 * exists, still belongs to the caller: its count is set, entries not built
 * are null. */
#ifndef QUELLAN_EXCHANGE_POWER_FORMS_H
#define QUELLAN_EXCHANGE_POWER_FORMS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* One power-basis curve segment; coefficient arrays of `order` doubles,
 * constant term first. */
typedef struct poly_segment {
    bs_short order;    /* degree + 1 */
    bs_short rational; /* nonzero: coef_w present */
    double *coef_x;
    double *coef_y;
    double *coef_z;
    double *coef_w; /* read only when rational is nonzero */
} poly_segment;

/* One power-basis tensor-product patch; coefficient arrays of
 * u_order x v_order doubles, the coefficient of u^i v^j at
 * u_order * j + i. */
typedef struct poly_patch {
    bs_short u_order;
    bs_short v_order;
    bs_short rational;
    double *coef_x;
    double *coef_y;
    double *coef_z;
    double *coef_w; /* read only when rational is nonzero */
} poly_patch;

/* ---- curves to B-splines ------------------------------------------------ */
/* VDA-FS chain to B-spline curves: one curve per segment (group 0) or per
 * maximal run of segments of equal order and rational flag (group nonzero),
 * junction poles averaged, removable interior knots removed. */
QUELLAN_API void BSvdacvtbs2(bs_long num_segments, const double *seg_params, bs_short group,
                             poly_segment *const *segments, bs_long *num_curves,
                             bspline_curve ***curves, bs_long *rc);
/* BSvdacvtbs2 with runs always joined. */
QUELLAN_API void BSvdacvtbsp(bs_long num_segments, const double *seg_params,
                             poly_segment *const *segments, bs_long *num_curves,
                             bspline_curve ***curves, bs_long *rc);
/* IGES-style chain (segment k on [0, L_k]) to B-spline curves, runs joined. */
QUELLAN_API void BSigscvtbsp(bs_long num_segments, const double *seg_params,
                             poly_segment *const *segments, bs_long *num_curves,
                             bspline_curve ***curves, bs_long *rc);

/* ---- surfaces to B-splines ---------------------------------------------- */
/* VDA-FS grid to B-spline surfaces: join_mode 1 raises every patch to the
 * largest orders and joins the grid into one surface; otherwise one surface
 * per band of whole rows (tried first) or whole columns of patches of equal
 * orders and rational flag, else one per patch.  Shared boundary poles are
 * averaged; removable knots are removed. */
QUELLAN_API void BSvdasftbs2(bs_long num_u_patches, bs_long num_v_patches, const double *u_params,
                             const double *v_params, bs_long join_mode, poly_patch *const *patches,
                             bs_long *num_surfaces, bspline_surface ***surfaces, bs_long *rc);
/* BSvdasftbs2 with banding (no join). */
QUELLAN_API void BSvdasftbsp(bs_long num_u_patches, bs_long num_v_patches, const double *u_params,
                             const double *v_params, poly_patch *const *patches,
                             bs_long *num_surfaces, bspline_surface ***surfaces, bs_long *rc);
/* IGES-style grid (IGES order, patch on [0, Lu] x [0, Lv]) to B-spline
 * surfaces as BSvdasftbsp; the result is in VDA-FS order. */
QUELLAN_API void BSigssftbsp(bs_long num_u_patches, bs_long num_v_patches, const double *u_params,
                             const double *v_params, poly_patch *const *patches,
                             bs_long *num_surfaces, bspline_surface ***surfaces, bs_long *rc);

/* ---- B-splines to the VDA-FS form ---------------------------------------- */
/* One VDA-FS segment per knot span longer than the curve's knot tolerance,
 * with the boundary parameters.  The caller's records have coefficient
 * arrays of `order` doubles and there are num_poles - order + 1 of them;
 * seg_params has one entry more. */
QUELLAN_API void BSbspcvtvda(const bspline_curve *curve, bs_long *num_segments, double *seg_params,
                             poly_segment *const *segments, bs_long *rc);
/* One VDA-FS patch per pair of non-degenerate spans, in VDA-FS order; the
 * caller gives as many records (u_order x v_order doubles per array) as the
 * surface has span pairs and boundary arrays one longer than its span
 * counts. */
QUELLAN_API void BSbspsftvda(const bspline_surface *surface, bs_long *num_u_patches,
                             bs_long *num_v_patches, double *u_params, double *v_params,
                             poly_patch *const *patches, bs_long *rc);

BS_EXTERN_C_END

#endif
