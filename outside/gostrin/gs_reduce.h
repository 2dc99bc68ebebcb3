/* Data reduction of B-spline curves in the outside library gostrin: knots
 * are removed while the least-squares re-approximation of the original
 * curve on the remaining knots stays within chord_height_tol of it.
 * Status words are written only on failure: RC_INVALID for null pointers
 * or inconsistent or incompatible curves, RC_NO_MEMORY / RC_NO_SCRATCH for
 * refused memory, and the codes of the approximation routines. */
#ifndef GS_REDUCE_H
#define GS_REDUCE_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Reduces one clamped curve under the current chord_height_tol into a new
 * curve *result (BSalloccv; BSfreecv): interior knots are removed greedily
 * (smallest removal residual first, in halving batches) while the
 * re-approximation (BSbrapproxs: end points kept, and the end derivatives
 * when start_flag / end_flag are set) stays within the tolerance of curve.
 * A set flag with its vector first moves the curve's second (second to
 * last) pole along the unit vector, at the length of its first (last) leg;
 * that curve is the one reduced and measured.  With report set: *max_dev the
 * largest distance of result from curve, *t its parameter, work_pt the
 * point on curve, pt the point on result, *work_t and *t2 the parameter
 * again. */
GOSTRIN_API void BSdta_rducv(const bspline_curve *curve, bs_short start_flag, bs_short end_flag,
                             const double *start_vec, const double *end_vec, bs_short report,
                             double *max_dev, double *t, double *work_t, double *work_pt,
                             double *t2, double *pt, bspline_curve **result, bs_long *rc);

/* Joint reduction of n compatible curves (one order and knot vector): a
 * knot is removed only when every curve's re-approximation stays within
 * chord_height_tol; results[i] receive new curves (BSalloccv) on one knot
 * vector.  Curve i keeps its end derivatives by start_flags[i] and
 * end_flags[i] (entry 0 for every curve when common is set), its tangent
 * poles first preset along its own start and end vectors (3 doubles per
 * curve) as in BSdta_rducv.  With report:
 * the largest deviation *max_dev, its parameter *t and curve *index, the
 * points on the input (work_pt) and on the result (foot_pt) there,
 * *foot_t = *t.  On failure the results are null. */
GOSTRIN_API void BSdtarducvs(bs_long n, bspline_curve *const *curves, bs_short common,
                             const bs_long *start_flags, const bs_long *end_flags,
                             const double *start_vecs, const double *end_vecs, bs_short report,
                             double *max_dev, double *t, bs_long *index, double *work_t,
                             double *work_pt, double *foot_t, double *foot_pt,
                             bspline_curve **results, bs_long *rc);

BS_EXTERN_C_END

#endif
