/* Cell patches of curve networks in the outside library gostrin: the patch
 * bounded by four curve pieces, optionally tangent to support surfaces
 * along its sides.
 *
 * The construction is the bilinearly blended Coons patch written exactly in
 * B-spline form: with the boundary pairs compatible (u pieces U0, U1 of
 * order ku with nu poles; v pieces V0, V1 of order kv with nv poles),
 * lambda_c and mu_r the Greville abscissae of the u and v knots mapped
 * linearly onto [0, 1], pole (r, c) is
 *   (1-mu_r) U0_c + mu_r U1_c + (1-lambda_c) V0_r + lambda_c V1_r
 *   - the bilinear interpolant of the four corners at (lambda_c, mu_r),
 * in homogeneous coordinates (a non-rational family has weights 1).  The
 * linear blends have exact B-spline coefficients at the Greville abscissae,
 * so the patch is S(u, v) = ruled_u + ruled_v - bilinear and contains its
 * four boundaries.
 *
 * Support surfaces: on a side with a support, each cross-boundary leg
 * (from an interior boundary pole to its neighbour in the second row or
 * column) has its component along the support's unit normal at the
 * nearest support point of the boundary's node point removed, so the legs
 * lie in the support's tangent planes and the patch meets the support
 * tangentially at the nodes (exactly on a plane, up to the turn of the
 * tangent plane between nodes otherwise).  The corner columns stay the
 * boundary curves' poles. */
#ifndef GS_PATCHES_H
#define GS_PATCHES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The patch of a network cell: u_pair[0] is row 0 (v start), u_pair[1]
 * the last row, both running from v_pair[0] to v_pair[1]; v_pair[0] is
 * column 0, v_pair[1] the last column, both running from u_pair[0] to
 * u_pair[1].  Each pair must be compatible (order, pole count, knots within
 * knot_tol, clamped ends) and the corners must meet within dist_tol.
 * u_support[k] (k = 0, 1; may be null) is a surface the patch is made
 * tangent to along u_pair[k], v_support[k] along v_pair[k]; a support needs
 * a second row (column) that is no boundary: at least 3 poles across the
 * side, 4 when both opposite sides have supports.  u_work[k] and v_work[k]
 * are the caller's arrays of at least nu and nv points: they receive the
 * support normals at the boundary nodes of side k (untouched without a
 * support).  row_flags[k] is set to 1 when u_support[k] was applied (the
 * caller clears it per row of cells), patch_flags[k] when v_support[k] was
 * (cleared per patch).  *patch is a new surface (BSallocsf; free with
 * BSfreesf) of orders (ku, kv) on the u pieces' and v pieces' knots,
 * non-periodic, pos_orient 1, planar from BStst_plan.  Status written only
 * on failure: RC_INVALID for null or incompatible pieces, missing work
 * arrays or too few poles for a support; RC_NOT_CONNECTED when corners do
 * not meet; RC_NO_MEMORY when the patch cannot be allocated; codes of the
 * nearest-point and normal searches unchanged.  *patch is null on
 * failure. */
GOSTRIN_API void BSsfb4cvtan(bspline_curve *const *u_pair, bspline_curve *const *v_pair,
                             const bspline_surface *const *u_support,
                             const bspline_surface *const *v_support, bs_short *row_flags,
                             bs_short *patch_flags, double *const *u_work, double *const *v_work,
                             bspline_surface **patch, bs_long *rc);

BS_EXTERN_C_END

#endif
