/* Surface reduction and subdivision for the point-chain preparation: data
 * reduction by exact knot removal and subdivision of a piecewise Bezier
 * surface into pieces of bounded size.  Status words are written only on failure:
 * RC_INVALID for a null or inconsistent record or bad argument,
 * RC_NO_MEMORY for refused owned memory. */
#ifndef VS_SFSPLIT_H
#define VS_SFSPLIT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Data reduction: a new surface in *reduced (BSallocsf; free with
 * BSfreesf) equal to in with every knot removable without change of shape
 * removed in u (direction 0), v (1) or both (2).  The five option flags
 * are accepted for the calling convention; this layer offers only the
 * exact reduction.  The six outputs give the knots removed in u and v and
 * the pole and knot counts of the result in u and v (any may be null). */
VARSELL_API void BSdta_rdusf(const bspline_surface *in, bs_long direction, bs_short option1,
                             bs_short option2, bs_short option3, bs_short option4, bs_short option5,
                             bs_long *u_removed, bs_long *v_removed, bs_long *u_poles,
                             bs_long *v_poles, bs_long *u_knots, bs_long *v_knots,
                             bspline_surface **reduced, bs_long *rc);
/* Splits a piecewise Bezier surface (clamped, every interior knot of
 * multiplicity order - 1, order >= 2 in both directions) at its Bezier
 * boundaries into pieces of at most max_u x max_v poles (each at least
 * 2 order - 1), as few as possible and of nearly equal size per direction.
 * Hands out the piece array (BSdbgalloc, pieces from BSallocsf, VDA-FS
 * order: piece (i, j) at num_u * j + i) and the num_u + 1 and num_v + 1
 * boundary parameters (BSdbgalloc).  On failure nothing is handed out. */
VARSELL_API void BSsubdivsf(const bspline_surface *surface, bs_long max_u, bs_long max_v,
                            bs_long *num_u, bs_long *num_v, bspline_surface ***pieces,
                            double **u_params, double **v_params, bs_long *rc);

BS_EXTERN_C_END

#endif
