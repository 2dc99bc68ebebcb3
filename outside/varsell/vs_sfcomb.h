/* Exchange of the parameter directions of a surface and the join of two
 * surfaces along a common u edge (outside library varsell).  Status words
 * are written only on failure.  No routine keeps state between calls. */
#ifndef VS_SFCOMB_H
#define VS_SFCOMB_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Writes into out the surface with u and v exchanged: out(v, u) =
 * surface(u, v), pole (i, j) becoming pole (j, i), orders, knots, flags
 * and closures exchanged; pos_orient toggles (0 <-> 1, other values give
 * 0) since the normal flips.  out's arrays are the caller's, with room for
 * the surface's poles (and weights) and max(u_num_knots, v_num_knots)
 * knots per direction; out's boundaries are left alone and its
 * num_boundaries set to 0.  TRUE; FALSE with RC_INVALID for a null or
 * inconsistent record or out == surface. */
VARSELL_API bs_short BSexch_u_v(bs_long *rc, const bspline_surface *surface, bspline_surface *out);

/* Joins `second` to the u end of `first`: both must have the same u and v
 * orders and v knot vectors (within knot_tol), clamped u knots, and the
 * u-end pole column of first must lie within dist_tol of the u-start pole
 * column of second (weights proportional along it when rational: second's
 * weights are scaled to match).  The result has
 * first.u_num_poles + second.u_num_poles - 1 poles in u, the joint column
 * the mean of the two, first's u knots followed by second's shifted to
 * start where first's range ends, the joint knot of multiplicity
 * u_order - 1, so out(u, v) = first(u, v) on first's range and
 * second(u - shift, v) beyond.  out is a record allocated by the caller
 * with room for the result (no boundaries are written, num_boundaries 0);
 * the options are accepted and have no effect.  RC_INCOMPATIBLE when the
 * surfaces do not meet these conditions, RC_INVALID for null or
 * inconsistent records. */
VARSELL_API void BScomb2sfs(bs_short option1, bs_short option2, const bspline_surface *first,
                            const bspline_surface *second, bspline_surface *out, bs_long *rc);

BS_EXTERN_C_END

#endif
