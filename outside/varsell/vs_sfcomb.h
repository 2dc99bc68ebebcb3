/* Exchange of the parameter directions of a surface, the part of a surface
 * between two parameter pairs, and the join of two surfaces along a common
 * edge (outside library varsell).  Status words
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

/* The part of the surface between the parameter pairs start = (u0, v0) and
 * end = (u1, v1) (each clamped into the surface's range; u0 < u1 and
 * v0 < v1 after that), written into piece, whose arrays the caller
 * prepared with room for the whole surface's poles (and weights) and
 * knots.  Both ends of each direction become knots of full multiplicity
 * by exact knot insertion and the poles between them are kept, so
 * piece(u, v) = surface(u, v) on the part, which keeps the parameters;
 * clamped, not periodic, closure flags kept only for a direction taken
 * whole, no boundaries.  middle (the mean of start and end for the
 * callers) must lie in the part; the parts are always taken from start to
 * end, and direction is accepted for the calling convention.  RC_INVALID
 * for null or inconsistent records, an empty part or a middle pair outside
 * it; RC_NO_SCRATCH when the work arrays cannot be had. */
VARSELL_API void BSpartofsf(const bspline_surface *surface, const double *start,
                            const double *middle, const double *end, bs_short direction,
                            bspline_surface *piece, bs_long *rc);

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

/* The join of BScomb2sfs in either direction: direction 1 joins second to
 * the u end of first (as BScomb2sfs), direction 0 to its v end (the same
 * with u and v exchanged: same orders and u knots, the v-end pole row of
 * first within dist_tol of the v-start row of second).  out (caller's
 * arrays) has first's plus second's pole count minus 1 in the join
 * direction and first's pole count plus second's knot count minus 1 knots
 * there; its planar flag is set from `planar`.  RC_INVALID also for a
 * direction other than 0 or 1. */
VARSELL_API void BS2sfsto1(bs_long direction, bs_short planar, const bspline_surface *first,
                           const bspline_surface *second, bspline_surface *out, bs_long *rc);

BS_EXTERN_C_END

#endif
