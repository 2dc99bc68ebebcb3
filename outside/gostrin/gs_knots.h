/* Knot operations on B-spline surfaces and knot lists of the outside
 * library gostrin: refinement of a surface to given knot vectors, raising
 * the multiplicity of one knot value, moving the knots beyond the parameter
 * range, and the merge of two distinct-knot lists.  The surface is kept
 * exactly (the kernels of varsell's vs_knots.h).  Status words are written
 * only on failure: RC_INVALID for a null or inconsistent record, a bad
 * argument or a target that does not refine the surface; RC_NO_SCRATCH for
 * refused scratch memory. */
#ifndef GS_KNOTS_H
#define GS_KNOTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Writes into out the surface refined to the complete knot vectors of the
 * direction(s) named by direction (0 u, 1 v, 2 both): u_num_poles2 poles
 * and u_knots2 in u (read for 0 and 2), v_num_poles2 and v_knots2 in v
 * (read for 1 and 2).  out's arrays are the caller's, with room for the
 * refined counts; the knot vectors are copied.  surface is not changed. */
GOSTRIN_API void BSsadd_kts(const bspline_surface *surface, bs_long direction, bs_long u_num_poles2,
                            const double *u_knots2, bs_long v_num_poles2, const double *v_knots2,
                            bspline_surface *out, bs_long *rc);

/* Merges two increasing lists of distinct knot values with multiplicities
 * under the current knot_tol (values closer than it are one value, the
 * first list's value kept).  Per merged value: merged_mults = the larger
 * multiplicity, add1 / add2 = how many times it must be inserted into the
 * first / second knot vector.  The outputs need room for *count1 + *count2
 * entries.  TRUE. */
GOSTRIN_API bs_short BSmut_rfnmt(bs_long *rc, const bs_long *count1, const double *values1,
                                 const bs_long *mults1, const bs_long *count2,
                                 const double *values2, const bs_long *mults2,
                                 bs_long *merged_count, double *merged_values,
                                 bs_long *merged_mults, bs_long *add1, bs_long *add2);

/* Raises the multiplicity of *knot in the u (v) knot vector of the surface
 * in place to *multiplicity (at most the order); a knot of the vector within
 * the surface's knot tolerance counts as the same value and its value is
 * used.  A value outside the open parameter range, or one already at the
 * multiplicity, changes nothing.  The surface's pole, weight and knot
 * arrays must have room for the grown counts (the caller's duty).  TRUE. */
GOSTRIN_API bs_short BSadd_ukt(bs_long *rc, bspline_surface *surface, const double *knot,
                               const bs_long *multiplicity);
GOSTRIN_API bs_short BSadd_vkt(bs_long *rc, bspline_surface *surface, const double *knot,
                               const bs_long *multiplicity);

/* Sets the u (v) knot at *index, which must lie beyond the parameter range
 * (1 .. order - 2 at the start, num_poles + 1 .. num_poles + order - 2 at
 * the end), to *knot and recomputes the poles so that the surface over its
 * range is unchanged.  RC_INVALID when the index is inside the range or the
 * knot vector would not stay non-decreasing.  TRUE. */
GOSTRIN_API bs_short BSadd_uekt(bs_long *rc, bspline_surface *surface, const double *knot,
                                const bs_long *index);
GOSTRIN_API bs_short BSadd_vekt(bs_long *rc, bspline_surface *surface, const double *knot,
                                const bs_long *index);

/* ---- splitting ------------------------------------------------------- */
/* Splits the surface at u = *value (v = *value) into lower (parameters
 * below the value) and upper: the value is inserted to full multiplicity
 * (both ends are clamped as well), so each part is exactly the surface over
 * its parameter interval and keeps those parameters.  A value within the
 * surface's knot tolerance of an interior knot is that knot.  Both outputs
 * are caller-allocated with room for the surface's pole and knot counts
 * (the parts never need more); the other direction is copied.  TRUE; FALSE
 * with RC_INVALID for a null or inconsistent record or a value that is not
 * more than the knot tolerance inside the range. */
GOSTRIN_API bs_short BSu_spl_pch(bs_long *rc, const double *value, const bspline_surface *surface,
                                 bspline_surface *lower, bspline_surface *upper);
GOSTRIN_API bs_short BSv_spl_pch(bs_long *rc, const double *value, const bspline_surface *surface,
                                 bspline_surface *lower, bspline_surface *upper);
/* One side of u = a (v = a) written into out: side 1 keeps the part below a,
 * any other side the part above it, except that side 0 on a surface closed
 * in that direction (u_phy_closed / v_phy_closed) moves the seam to a: out
 * is the whole surface starting and ending at a, the part above a followed
 * by the part below it, the latter's parameters shifted by the range length
 * (the range becomes [a, a + length]; the old seam is a knot of
 * multiplicity order - 1).  out's arrays need room for the surface's counts,
 * and for a move of the seam order - 1 more poles and knots in that
 * direction; a at an end of the range of a closed surface copies it
 * unchanged (BSsf_copy).  Codes as for BSu_spl_pch. */
GOSTRIN_API void BSu_spl_sf(const bspline_surface *surface, double a, bspline_surface *out,
                            bs_short side, bs_long *rc);
GOSTRIN_API void BSv_spl_sf(const bspline_surface *surface, double a, bspline_surface *out,
                            bs_short side, bs_long *rc);

BS_EXTERN_C_END

#endif
