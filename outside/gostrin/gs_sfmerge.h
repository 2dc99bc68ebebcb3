/* Boundary compatibility of two B-spline surfaces and the merge of a chain
 * of surfaces (outside library gostrin).
 *
 * Edge codes: 0 v-start edge (pole row j = 0), 1 v-end edge, 2 u-start edge
 * (pole column i = 0), 3 u-end edge.  Two surfaces are compatible in a
 * direction when they have the same order and the same knot vector there
 * (within knot_tol).  Records handed in for change in place must own their
 * arrays (BSallocsf or BSdbgalloc).  The knot vectors involved must be
 * clamped.  Status words are written only on failure: RC_INVALID for a
 * null or inconsistent record or a bad code, RC_NO_MEMORY / RC_NO_SCRATCH
 * for refused memory, RC_INCOMPATIBLE as stated.  No routine keeps state
 * between calls. */
#ifndef GS_SFMERGE_H
#define GS_SFMERGE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Makes the direction dir1 of first (1 u, 2 v) and the direction dir2 of
 * second compatible in place, both surfaces keeping their shape: the lower
 * order is raised, second's parameter range in that direction is mapped
 * linearly onto first's, and each knot vector is refined to the union of
 * both (each value with the larger multiplicity; values within knot_tol
 * are one value, first's kept).  dir1 must equal dir2. */
GOSTRIN_API void BSmk_sfs_cp(bspline_surface *first, bs_short dir1, bspline_surface *second,
                             bs_short dir2, bs_long *rc);

/* New copies of first and second (BSallocsf, caller frees with BSfreesf),
 * compatible along the direction of their edges edge1 and edge2 (both u
 * edges, codes 2 or 3, or both v edges, codes 0 or 1) as by BSmk_sfs_cp.
 * *made = 1 and the copies are returned when the two edges then have the
 * same poles (divided by their weights, within dist_tol) in the same
 * order; otherwise *made = 0 and *new1 = *new2 = null. */
GOSTRIN_API void BSmksfbdcmp(const bspline_surface *first, bs_short edge1,
                             const bspline_surface *second, bs_short edge2, bspline_surface **new1,
                             bspline_surface **new2, bs_short *made, bs_long *rc);

/* *made = 1 when the surfaces can be joined as they are: code 1 compares
 * first's u-end edge with second's u-start edge (same u orders, compatible
 * in v, the two pole columns equal within dist_tol after division by the
 * weights), code 2 first's v-end row with second's v-start row (the same
 * with u and v exchanged).  Otherwise *made = 0. */
GOSTRIN_API void BStstsfbdcp(bs_short code, const bspline_surface *first,
                             const bspline_surface *second, bs_short *made, bs_long *rc);

/* Merges the chain surfaces[0 .. count-1], each surface's u-end edge being
 * the next one's u-start edge, into one new surface (*out, BSallocsf,
 * caller frees with BSfreesf): orders raised to the largest, the surfaces
 * made compatible in v, joined in u with joint knots of multiplicity
 * u_order - 1 (every piece kept exactly, each following piece's u range
 * shifted to start where the previous one ends).  count 1 gives a copy.
 * RC_INVALID for count < 1 or null surfaces, RC_INCOMPATIBLE when two
 * consecutive edges do not coincide; *out is null on failure. */
GOSTRIN_API void BSmergsfnna(bs_long count, const bspline_surface *const *surfaces,
                             bspline_surface **out, bs_long *rc);

BS_EXTERN_C_END

#endif
