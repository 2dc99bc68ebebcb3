/* Least-squares B-spline curves through ordered points: one curve of a
 * given order and span count, compatible curves through a set of point
 * sequences, and a common parametrisation of point sequences. */
#ifndef QUELLAN_FITTING_CURVE_FITS_H
#define QUELLAN_FITTING_CURVE_FITS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Least-squares curve of the given order with `spans` spans through the n
 * points (chord-length parameters), open (end poles at the end points,
 * optional end tangent directions) or periodic.  The caller's header gives
 * the pole and knot arrays, sized for the result; its knots are used when
 * num_knots is nonzero on entry, else computed.  Planar points give poles in
 * their plane (planar = 1).  An open fit whose end points coincide gets one
 * common end pole (phy_closed = 1).  knot_tol is changed for the callees and
 * restored.  RC_INVALID for bad counts, coincident points, or a periodic
 * fit of an open point string. */
QUELLAN_API void BSlsqfitcvh(bs_long n, const double *points, bs_short order,
                             bs_short start_tangent_flag, bs_short end_tangent_flag,
                             bs_short periodic, const double *start_tangent,
                             const double *end_tangent, bs_long spans, bspline_curve *curve,
                             bs_long *rc);

/* Compatible least-squares curves (one knot vector, the mean of the
 * sequences' own approximation knots) through num_seqs point sequences
 * (counts[s] points each, stored one after the other), in curves[s]
 * (BSalloccv, freed by the caller with BSfreecv, also after a failure).
 * mean_dist and max_dist: the mean and the largest distance of a point
 * from its curve, max_at the sequence and point index of the largest,
 * max_point the curve point nearest to it. */
QUELLAN_API void BSlsqfitset(bs_long num_seqs, const bs_long *counts, const double *points,
                             bs_short order, bs_long spans, bs_short periodic,
                             bspline_curve **curves, double *mean_dist, double *max_dist,
                             bs_long *max_at, double *max_point, bs_long *rc);

/* Common parameters of n point sequences of num_idx points each (point j of
 * sequence i at seqs[i] + stride j, dim coordinates, optional weights): the
 * mean over the indices j of the chord-length parameters of the j-th points
 * of all sequences; params[0] = 0. */
QUELLAN_API void BSfndavgprs(bs_long n, bs_long num_idx, const double *const *seqs,
                             const double *const *weights, bs_long stride, bs_long dim,
                             double *params, bs_long *rc);

/* Data reduction of a string of n >= 2 points: a curve of the given order
 * (2 .. 16) with as few poles as chord_height_tol allows, through the end
 * points, with optional end tangent directions, in *result (BSfreecv).
 * Orders above 2 reduce a smooth approximation on the knot vector with
 * nodes of multiplicity k (1 .. order - 1) when it lies within the
 * tolerance of the points' polyline, else its exact interpolant.  With
 * report_flag: *max_dev the largest distance of the result from the
 * polyline, *param its parameter, *index the nearest input point there and
 * point that point's nearest point on the result.  chord_height_tol and
 * knot_tol are changed for the callees and restored.  RC_INVALID for bad
 * counts, orders or multiplicities, coincident consecutive points, null or
 * non-finite input. */
QUELLAN_API void BSdtardptsl(bs_long n, const double *points, bs_short order, bs_long k,
                             bs_short start_flag, bs_short end_flag, const double *start_vector,
                             const double *end_vector, bs_short report_flag, double *max_dev,
                             double *param, bs_long *index, double *point, bspline_curve **result,
                             bs_long *rc);

/* Data reduction of N point strings (point_counts[s] points each, back to
 * back) to compatible curves (one order and knot vector) in
 * result_curves[s] (BSfreecv; the caller frees the non-null ones, also
 * after a failure): each string is
 * reduced within half of chord_height_tol (the whole for order 2), then the
 * set jointly.  Flags per string (entry 0 for all when common_flags is
 * set); start and end vectors are 3 doubles per string.  With report_flag:
 * the largest deviation of a result from its string's polyline, its
 * parameter and string, the input point nearest to it (point) and that
 * point's nearest point on the result (foot_param, foot_point).
 * chord_height_tol is restored on every exit.  RC_INVALID as for
 * BSdtardptsl. */
QUELLAN_API void BSdtardlstl(bs_long N, const bs_long *point_counts, const double *points,
                             bs_short order, bs_long k, bs_short common_flags,
                             const bs_long *start_flags, const bs_long *end_flags,
                             const double *start_vectors, const double *end_vectors,
                             bs_short report_flag, double *max_dev, double *param,
                             bs_long *string_index, double *point, double *foot_param,
                             double *foot_point, bspline_curve **result_curves, bs_long *rc);

BS_EXTERN_C_END

#endif
