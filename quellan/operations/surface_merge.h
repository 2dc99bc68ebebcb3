/* Merging B-spline surfaces along common boundary edges. */
#ifndef QUELLAN_OPERATIONS_SURFACE_MERGE_H
#define QUELLAN_OPERATIONS_SURFACE_MERGE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Joins A and B, which share a boundary edge (found from coinciding corners,
 * collapsed edges told apart by edge midpoints), into out, a record the
 * caller allocated with room for the result: A's part keeps A's parameters
 * (up to the exchange and reversal of directions that put the edge at its
 * u end), B follows in u.  Codes: RC_INCOMPATIBLE (38) when no common edge
 * is found or the edge cannot be made compatible, RC_FAILED (-1) for a
 * diagonal corner pair of a surface without collapsed edges,
 * RC_NO_SCRATCH (33), RC_INVALID (-2) for null or incomplete records, the
 * callees' codes.  A and B are not changed. */
QUELLAN_API void BSmergesfnn(const bspline_surface *A, const bspline_surface *B,
                             bspline_surface *out, bs_long *rc);

/* BSmergesfnn, then both knot vectors of out mapped onto [0, 1]. */
QUELLAN_API void BSmerge_sf(const bspline_surface *A, const bspline_surface *B,
                            bspline_surface *out, bs_long *rc);

/* Merges the chain surfaces[0 .. count-1] (each one's u-end edge the next
 * one's u-start edge) into a new surface *out (caller frees with BSfreesf)
 * whose knot vectors run over [0, 1]. */
QUELLAN_API void BSmerge_sfa(bs_long count, const bspline_surface *const *surfaces,
                             bspline_surface **out, bs_long *rc);

BS_EXTERN_C_END

#endif
