/* Whole-surface services of the exchange conversions: closure flags, order
 * raising in place, joining a grid of surfaces into one, and exact knot
 * removal.  Rational surfaces keep their poles weighted; the weights are
 * treated as a fourth coordinate.  Status words are written only on
 * failure: RC_INVALID for a null or inconsistent record or bad argument,
 * RC_NO_MEMORY when an owned array cannot grow, RC_NO_SCRATCH for refused
 * scratch. */
#ifndef VS_SFJOIN_H
#define VS_SFJOIN_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Sets u_phy_closed (v_phy_closed) to 1 when the boundary curves at both
 * ends of the u (v) range coincide within dist_tol at 2 n + 1 evenly spaced
 * parameters of the other direction (n its pole count), else 0. */
VARSELL_API void BSsftstclsd(bspline_surface *surface, bs_long *rc);

/* Raises the surface in place to u_order and v_order (a direction already
 * at or above its target is left alone), keeping its shape; both knot
 * vectors must be clamped (end knots of full multiplicity).  The pole,
 * weight and knot arrays must be owned blocks (BSallocsf or BSdbgalloc):
 * they are grown with BSdbgralloc.  On failure the surface is unchanged. */
VARSELL_API void BSsfincord(bs_short u_order, bs_short v_order, bspline_surface *surface,
                            bs_long *rc);

/* Joins the num_u x num_v grid of surfaces (VDA-FS order: surface (i, j) at
 * num_u * j + i) into one new surface (BSallocsf; free with BSfreesf).
 * Every surface has the same orders and clamped knot vectors; the surfaces
 * of one column share their u knots and those of one row their v knots
 * (within the knot tolerance), and each column (row) starts where the one
 * before ends.  Neighbouring boundary poles are averaged, so the result is
 * continuous; the junctions become knots of multiplicity order - 1.  The
 * result is rational when any input is (weights 1 for the others).
 * RC_INVALID when the grid does not fit together. */
VARSELL_API void BScombarrsf(bs_long num_u, bs_long num_v, bspline_surface *const *surfaces,
                             bspline_surface **joined, bs_long *rc);

/* Knot removal without change of shape (mode 0 in a direction removes,
 * mode 1 leaves that direction as it is; the tolerances are not read, any
 * other mode is RC_UNSUPPORTED):
 * every interior knot occurrence whose removal leaves every pole row of the
 * surface (weighted coordinates and weights) within 1e-10 of the same
 * spline is removed, u first, then v.  out (which may be in) has room for
 * in's sizes and receives the result; the counts and the removed values
 * (room for the interior knots of each direction) are returned. */
VARSELL_API void BSsrmktsncg(const bspline_surface *in, bs_short u_mode, bs_short v_mode,
                             double u_tol, double v_tol, bspline_surface *out, bs_long *u_count,
                             bs_long *v_count, double *u_removed, double *v_removed, bs_long *rc);

BS_EXTERN_C_END

#endif
