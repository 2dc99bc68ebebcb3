/* Intersections of B-spline curves with each other and with themselves.
 *
 * Method shared by every routine here: each curve is sampled into a
 * polyline, a fixed number of chords per non-empty knot span; the pole box
 * of each span (the curve lies in the hull of its poles) prunes pairs of
 * spans, the chord boxes widened by their chord heights prune pairs of
 * chords, and every pair of chords that passes closer than their chord
 * heights plus dist_tol starts a damped Gauss-Newton search for a common
 * point (C1(s) = C2(t)).  A solution within dist_tol is a hit.  The end
 * points of each curve are tested on the other curve as well, so contacts
 * at ends are found.  Hits closer than dist_tol whose parameters agree
 * within 1e-3 of each range are one hit.  Consecutive hits (in the first
 * curve's parameter) between which the first curve stays within dist_tol of
 * the second are joined into an overlap, reported by its two ends.
 *
 * Hits are ordered by increasing parameter on the first curve.  Rational
 * curves must have positive weights.  Status words are written only on
 * failure: RC_INVALID for a null or inconsistent record or a null output,
 * RC_NO_MEMORY when an output array cannot be allocated (owned memory, the
 * caller frees it with BSdbgfree), RC_NO_SCRATCH for refused work memory.
 * No routine keeps state between calls. */
#ifndef VS_INTERSECT_H
#define VS_INTERSECT_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* All intersection points and overlaps of c1 and c2.
 * mode is accepted and has no effect.  room_pts and room_ovl are the
 * capacities of the caller's fixed arrays: pts (3 doubles per hit), par1 and
 * par2 (one parameter per hit on c1 and c2) for room_pts hits; ovl_pts
 * (6 doubles per overlap: its start and end point), ovl_par1 and ovl_par2
 * (2 doubles per overlap: start and end parameter on c1 and c2; on c2 the
 * start may be above the end when the curves run opposite ways) for room_ovl
 * overlaps.  Fixed arrays may be null when their room is 0.
 * *n_pts and *n_ovl receive the counts.  When the hits do not fit their
 * fixed arrays, *pts_alloc is set to 1 and the hits are returned in arrays
 * allocated here (*a_pts, *a_par1, *a_par2), else *pts_alloc is 0 and the
 * allocated pointers are null; the overlaps likewise (*ovl_alloc, *a_ovl_pts,
 * *a_ovl_par1, *a_ovl_par2).  With a count of 0 nothing is allocated. */
VARSELL_API void BScvcvint(const bspline_curve *c1, const bspline_curve *c2, bs_short mode,
                           bs_long room_pts, bs_long room_ovl, double *pts, double *par1,
                           double *par2, double *ovl_pts, double *ovl_par1, double *ovl_par2,
                           bs_long *n_pts, bs_long *n_ovl, bs_short *pts_alloc, bs_short *ovl_alloc,
                           double **a_pts, double **a_par1, double **a_par2, double **a_ovl_pts,
                           double **a_ovl_par1, double **a_ovl_par2, bs_long *rc);

/* The same intersections, every array allocated here (null for a count of
 * 0): hits (*n, points, parameters on c1 and c2) and overlaps (*n_ovl, end
 * points, end parameters on c1 and c2, as for BScvcvint).  TRUE; FALSE on
 * failure (every output null, counts 0). */
VARSELL_API bs_short BScvcv_int(bs_long *rc, const bspline_curve *c1, const bspline_curve *c2,
                                bs_long *n, double **points, double **params1, double **params2,
                                bs_long *n_ovl, double **ovl_points, double **ovl_params1,
                                double **ovl_params2);

/* Self-intersections of a curve: *count pairs of distinct parameters
 * (*params_a)[i] < (*params_b)[i] at which the curve passes through the
 * same point (the seam of a closed curve, first and last parameter, is not
 * one).  Self-overlaps (a curve running back over itself) are not searched:
 * *overlap_count is 0 and the four overlap arrays are null.  Arrays are
 * allocated here (null for a count of 0).  TRUE; FALSE on failure. */
VARSELL_API bs_short BScv_slfint(bs_long *rc, const bspline_curve *curve, bs_long *count,
                                 double **params_a, double **params_b, bs_long *overlap_count,
                                 double **ovl_a, double **ovl_b, double **ovl_pts_a,
                                 double **ovl_pts_b);

/* Points of the curve on the line through point along direction (any
 * nonzero length): BScvcvint of the curve with the segment of that line
 * that spans the projections of the curve's poles (the curve lies in their
 * hull), an overlap counting as its two end points.  *count hits in
 * increasing curve parameter: *points (3 doubles each) and *params (the
 * curve parameters), arrays allocated here (BSdbgfree; null for no hit).
 * TRUE; FALSE with RC_INVALID for a null or inconsistent record or
 * argument, RC_ZERO_LENGTH for a zero direction, BScvcvint's codes. */
VARSELL_API bs_short BSpj_pt_cv(bs_long *rc, const bspline_curve *curve, const double *point,
                                const double *direction, bs_long *count, double **points,
                                double **params);

BS_EXTERN_C_END

#endif
