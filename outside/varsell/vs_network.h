/* Surfaces from curves for the point-chain form: the mean of a point set,
 * the ruled surface between two compatible curves and the surface of a
 * network of Bezier-piece curves.  Status words are written only on
 * failure: RC_INVALID for null or inconsistent input, RC_INCOMPATIBLE for
 * curves that do not fit together, RC_NO_MEMORY when the result cannot be
 * allocated. */
#ifndef VS_NETWORK_H
#define VS_NETWORK_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* *average := the mean of the n >= 1 points (each divided by its weight
 * when weights is not null).  TRUE; FALSE with RC_INVALID for n < 1, null
 * arrays or a zero weight. */
VARSELL_API bs_short BSavgpts(bs_long *rc, bs_long n, const double *points, const double *weights,
                              double *average);

/* The surface ruled between two curves of the same order, pole count,
 * rational flag and knots (within knot_tol): u along the curves (the first
 * curve's knots), v linear from curve1 (v = 0) to curve2 (v = 1), knots
 * 0, 0, 1, 1.  surface is the caller's record with room for 2 x num_poles
 * poles (and weights when rational), num_poles + order u knots and 4 v
 * knots.  TRUE; FALSE on failure. */
VARSELL_API bs_short BSruled_sf1(bs_long *rc, const bspline_curve *curve1,
                                 const bspline_curve *curve2, bspline_surface *surface);

/* The surface through a network: num_u >= 2 u curves and num_v >= 2 v
 * curves, non-rational, each family of one order with common knots (within
 * knot_tol) and end knots of full multiplicity; every u curve is a chain of
 * num_v - 1 Bezier pieces (interior knots of multiplicity order - 1) and
 * every v curve one of num_u - 1 pieces, v curve j crossing u curve k at
 * the end of its j-th piece (and u curve k at the end of the k-th piece of
 * v curve j).  Each cell of the network becomes the bilinearly blended
 * Coons patch of its four boundary pieces (in Bezier form), so the surface
 * contains every curve of the network; the crossing points are taken from
 * the u curves.  The surface (BSallocsf; free with BSfreesf) has the u
 * curves' order and knots in u and the v curves' in v. */
VARSELL_API void BSsfnetcvs(bs_long num_u, bspline_curve *const *u_curves, bs_long num_v,
                            bspline_curve *const *v_curves, bspline_surface **surface, bs_long *rc);

BS_EXTERN_C_END

#endif
