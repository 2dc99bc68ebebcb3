/* Multiple knots of non-periodic B-spline surfaces in the outside library
 * gostrin: tangent continuity across knot runs of multiplicity order - 1,
 * removal of the knot copy such a run no longer needs, and the test for a
 * cusp along a pole row.
 *
 * A run is named by the index k in the knot vector of its first knot; it is
 * valid when order <= k <= num_poles - 1, knots k .. k + order - 2 are equal,
 * knots[k - 1] < knots[k] < knots[k + order - 1].  The surface then passes
 * through pole row (column) k - 1 at that knot, between the neighbouring
 * rows k - 2 and k, and with h_l, h_r the lengths of the knot spans on
 * either side it is tangent-continuous (C1) there exactly when every joint
 * pole equals (h_r P[k-2] + h_l P[k]) / (h_l + h_r).
 *
 * Status words are written only on failure: RC_INVALID for a null record, a
 * rational or periodic surface, an invalid run index, a list with runs in a
 * direction of order below 4 (the neighbour rows of two runs would
 * coincide), or a bad argument; RC_NO_SCRATCH when BSfxsplovkt cannot get
 * its sorted copy of a list; nothing is changed then. */
#ifndef GS_MULTIKNOTS_H
#define GS_MULTIKNOTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Makes surface C1 across each listed run, u runs first (every pole row),
 * then v runs (every pole column).  mode 2 keeps the joint poles, which lie
 * on the surface, and moves both neighbours onto the line through the joint
 * pole along the mean derivative d = (h_l d_l + h_r d_r) / (h_l + h_r) of
 * the two sides (d_l = (P[k-1] - P[k-2]) / h_l, d_r = (P[k] - P[k-1]) / h_r),
 * so each neighbour moves by h_l h_r |d_r - d_l| / (h_l + h_r); mode 1 keeps
 * the neighbours and moves the joint pole onto their ratio point.  Either
 * way every pole moves by at most the joint pole's distance e from its
 * neighbours' ratio point (mode 2 moves both neighbours by the same vector
 * e), and as the B-spline basis sums to one the surface moves by at most
 * the largest pole move.  A caller that approximated within a share of its
 * tolerance can so spend the rest on the repair and check it from the pole
 * moves.  A run whose repair would move some pole by more than the whole
 * chord_height_tol is a crease of the surface (no repair within the
 * tolerance can smooth it) and is left as it is.  Repairs across u runs
 * keep the C1 relations of the v runs and conversely (they are linear in
 * the poles).  Any other mode: RC_INVALID.  TRUE on success. */
GOSTRIN_API bs_short BSfxuvplmkt(bs_long mode, bs_long n_u, const bs_long *u_list, bs_long n_v,
                                 const bs_long *v_list, bspline_surface *surface, bs_long *rc);

/* Removes one knot from each listed run at which the surface is C1 within
 * dist_tol (every joint pole within dist_tol of its neighbours' ratio
 * point): the joint pole row (column) is deleted, which leaves the surface
 * unchanged, and the counts shrink in place (the arrays keep their size).
 * Runs where the surface is not C1 are kept.  Runs are processed from the
 * highest index down, u before v.  TRUE on success. */
GOSTRIN_API bs_short BSfxsplovkt(bs_long n_u, const bs_long *u_list, bs_long n_v,
                                 const bs_long *v_list, bspline_surface *surface, bs_long *rc);

/* *cusp = 1 when the surface has a cusp or a corner along pole column
 * (direction 0) or pole row (direction 1) index: for some row across it the
 * legs a = P[index] - P[index - 1] and b = P[index + 1] - P[index] (Cartesian
 * poles, weights divided out) both longer than dist_tol are not parallel in
 * the same sense (|a x b| > sin_tol |a| |b| or a . b <= 0); else 0.
 * RC_INVALID for a null record or cusp, a direction other than 0 or 1, or
 * an index outside 1 .. num_poles - 2.  TRUE on success. */
GOSTRIN_API bs_short BStstsfcusp(bs_long *rc, const bspline_surface *surface, bs_long direction,
                                 bs_long index, bs_short *cusp);

BS_EXTERN_C_END

#endif
