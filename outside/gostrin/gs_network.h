/* Curve networks in the outside library gostrin: the multiple knots that
 * two compatible curves share, and the repair of a skinned network surface
 * at those knots.
 *
 * A multiple knot of a curve of order k is an interior knot value of
 * multiplicity at least k - 1; with m the index of the first knot of its
 * run, pole m - 1 lies on the curve at that knot and poles m - 2 and m are
 * its neighbours.  Knot values closer than knot_tol are one value.
 * Status words are written only on failure: RC_INVALID for null pointers,
 * bad counts or records; nothing is changed then. */
#ifndef GS_NETWORK_H
#define GS_NETWORK_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* The multiple knots of c1 that c2 has too, with at least the same
 * multiplicity: *count values in increasing order (each once) and for each
 * its index m (as above, in c1's knot vector).  values and indices need
 * room for c1's knot count.  The curves must have the same order. */
GOSTRIN_API void BScvmktncsp(const bspline_curve *c1, const bspline_curve *c2, bs_long *count,
                             double *values, bs_long *indices, bs_long *rc);

/* Tangent continuity of a skinned network surface at the multiple knots
 * of its curves.  The surface (non-rational poles, np_u = ucv[0]'s pole
 * count per row, rows along v) has u-curve i in pole row V_off[i] and
 * v-curve j in pole column U_off[j] (both offsets increasing).  For each
 * pair of neighbouring u-curves i, i+1 the u_counts[i] indices of
 * u_idx[i * ucv[0]->num_knots ..] name pole columns m - 1 that sit at a
 * multiple knot; in every row strictly between V_off[i] and V_off[i+1]
 * the three poles of columns m - 2, m - 1, m are made collinear: when
 * column m - 1 carries no v-curve its pole moves onto the chord of the
 * other two, splitting it in the ratio of its distances to them; when it
 * carries a v-curve that pole stays and its neighbours move onto the line
 * through it along their chord, each keeping its distance to it (a
 * neighbour that carries a curve stays too).  The same for pairs of
 * v-curves, along the columns strictly between U_off[j] and U_off[j+1]
 * with v_idx of stride vcv[0]->num_knots, after the u pairs.  The poles
 * of the network's curves are never moved, so the surface keeps passing
 * through them; a chord of zero length changes nothing.  The node arrays
 * are accepted for the callers' bookkeeping and not read. */
GOSTRIN_API void BSfxpolmkts(bs_long nu, bspline_curve *const *ucv, bs_long nv,
                             bspline_curve *const *vcv, const double *u_nodes,
                             const double *v_nodes, const bs_long *u_counts, const bs_long *u_idx,
                             const bs_long *v_counts, const bs_long *v_idx, const bs_long *U_off,
                             const bs_long *V_off, double *poles, bs_long *rc);

/* Makes a network of nu >= 2 u-curves and nv >= 2 v-curves compatible.
 * Each u-curve U[i] is met by each v-curve V[j] (nearest points by
 * alternating projection, within 10 dist_tol, else RC_NOT_CONNECTED); the
 * crossings along every curve must run in the family's order (each u-curve
 * from V[0] to V[nv-1], each v-curve from U[0] to U[nu-1]; RC_INVALID
 * otherwise).  ucv[i] and vcv[j] (null slots on entry) receive new owned
 * curves (BSalloccv): the curve between its first and last crossing, cut at
 * every crossing and each piece mapped linearly onto the family's common
 * parameters, so that U[i] meets V[j] at U_par[j] on ucv[i] and at V_par[i]
 * on vcv[j] (U_par and V_par run from 0 to 1, the mean of the curves'
 * relative crossing positions; on a curve collapsed to a point they are
 * evenly spread).  Every interior crossing is a knot of multiplicity
 * order - 1; each family is then raised to its highest order and refined
 * to the union of its knots (rational when one of its curves is), so its
 * curves share order, knots and pole count.  xpts[3 (i nv + j)] receives
 * the crossing point (the midpoint of the nearest points).  On failure the
 * slots filled so far hold curves that the caller frees. */
GOSTRIN_API void BSnetcvsmkt(bs_long nu, bspline_curve *const *u_curves, bs_long nv,
                             bspline_curve *const *v_curves, double *U_par, double *V_par,
                             bspline_curve **ucv, bspline_curve **vcv, double *xpts, bs_long *rc);

/* Makes the n curves (owned records from BSalloccv, one parameter range)
 * compatible in place: each is raised to the highest order and refined to
 * the union of their knots (values within knot_tol merged, each with its
 * highest multiplicity), rational when one of them is; the records are
 * replaced by new ones (the old ones freed).  The shapes are unchanged. */
GOSTRIN_API void BSmkcvscp(bs_long n, bspline_curve **curves, bs_long *rc);

/* Minimum-distance pairs of two curves: the closest pair of samples and
 * every other local minimum of the sampled distance is refined by
 * alternating projection; the refined pairs at the smallest distance
 * (within dist_tol), distinct in parameter (farther apart than knot_tol on
 * either curve), are returned: *count of them, their parameters on c1 and
 * c2 and the points, in arrays allocated here (BSdbgalloc; the caller frees
 * the four with BSdbgfree, null when the call fails), and *dist. */
GOSTRIN_API void BSmdistcvcv(const bspline_curve *c1, const bspline_curve *c2, bs_long *count,
                             double **par1, double **par2, double **pts1, double **pts2,
                             double *dist, bs_long *rc);

BS_EXTERN_C_END

#endif
