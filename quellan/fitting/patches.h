/* Patches from boundary curves and point grids: bilinear surfaces through
 * point grids, translational surfaces of two curves, Coons patches bounded
 * by four curves, patches from four curves with cross-boundary tangent
 * fields, and the preparation of those fields. */
#ifndef QUELLAN_FITTING_PATCHES_H
#define QUELLAN_FITTING_PATCHES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Bilinear (order 2 x 2) surface whose poles are the a rows of b points
 * (point (r, c) at r b + c; rows run in u), written into the caller's sf
 * (room for a b poles, b + 2 u and a + 2 v knots; weights untouched).
 * Knots uniform, or averaged chord length over the rows (columns) that
 * have a length (uniform when none has).  Optional closure and planarity
 * tests set the flags.  RC_INVALID for a or b below 2, null or non-finite
 * input. */
QUELLAN_API void BSlinintsf(bs_long a, bs_long b, const double *points, bs_short uniform_knots,
                            bs_short test_closed, bs_short test_planar, bspline_surface *sf,
                            bs_long *rc);

/* Translational surface first(u) + second(v) - second(start) in a new
 * record *out (BSfreesf): pole (i, j) is pole i of first moved by pole j
 * of second less its first pole, weights the products of the curves'
 * weights.  RC_INVALID for null or inconsistent curves. */
QUELLAN_API void BSsfbsumcvs(const bspline_curve *first, const bspline_curve *second,
                             bspline_surface **out, bs_long *rc);

/* Cross-boundary derivative fields prepared for BSft4cvtpch: for each of
 * the two row fields (n = u_curves[0]->num_poles entries at u_params) and
 * the two column fields (m = v_curves[0]->num_poles entries at v_params)
 * that is not fixed, the end vectors are kept and each interior vector
 * keeps its direction and takes the length interpolated linearly in its
 * parameter between the end lengths; fixed fields are copied.  An output
 * array may be its input array.  RC_ZERO_LENGTH for a zero interior vector
 * of a field that is not fixed (the later entries are not written),
 * RC_INVALID for null input or a field whose parameters have no range. */
QUELLAN_API void BSfx4cvtlen(bspline_curve *const *u_curves, bspline_curve *const *v_curves,
                             const void *unused1, const void *unused2, const double *u_params,
                             const double *v_params, const double *const *row_in,
                             const double *const *col_in, const void *unused3, const void *unused4,
                             const bs_short *row_fixed, const bs_short *col_fixed,
                             double *const *row_out, double *const *col_out, const void *unused5,
                             const void *unused6, bs_long *rc);

/* Patch bounded by two u-curves (rows 0 and last) and two v-curves
 * (columns 0 and last), each pair compatible, meeting at the corners: the
 * Coons point set of the node grid interpolated in v and then in u, with
 * the poles at multiple knots shared by a pair placed for tangent
 * continuity; rows 0 and last are the u-curves' poles.  *out (BSfreesf) is
 * allocated only after the fits succeed.  RC_INVALID for null or
 * incompatible curves. */
QUELLAN_API void BSftconspch(bspline_curve *const *u_curves, bspline_curve *const *v_curves,
                             bspline_surface **out, bs_long *rc);

/* Patch from two u-curves (rows 0 and last), two v-curves (columns 0 and
 * last), each pair compatible with at least 4 poles, and the derivative
 * fields across them: row_points[k] / row_tangents[k] hold nu points and
 * vectors (nu = u_curves[0]'s pole count) along u-curve k at u_params,
 * col_points / col_tangents nv entries along the v-curves at v_params
 * (both rising, from 0 to 1 for the blends).  The rows next to the
 * u-boundaries interpolate the poles the fields imply (end poles from the
 * v-curves), the columns likewise; the inner corners reconcile both fits;
 * the ring's legs take lengths interpolated between the corner legs; the
 * interior is the Coons pole set of the ring; poles at multiple knots the
 * pairs share go on their neighbours' chord.  *out (BSfreesf) is allocated
 * before the fits and stays, partly filled, after a later failure.
 * RC_INVALID for null or incompatible input, RC_NO_SCRATCH / RC_NO_MEMORY
 * (the fit's work areas) for refused memory, the fits' codes. */
QUELLAN_API void BSft4cvtpch(bspline_curve *const *u_curves, bspline_curve *const *v_curves,
                             const double *const *row_points, const double *const *col_points,
                             const double *const *row_tangents, const double *const *col_tangents,
                             const double *u_params, const double *v_params, bspline_surface **out,
                             bs_long *rc);

BS_EXTERN_C_END

#endif
