/* Offsets of plane curves, the offset distance law, loop removal and the
 * helpers of the offset pipeline.
 *
 * Offset of a curve C lying in a plane with unit normal n, to side s (+1 or
 * -1): O(t) = C(t) + s d(t) N(t), N = unit(n x C'(t)); side +1 is the left
 * of the curve's direction seen from the tip of n.  A straight curve at a
 * constant distance is translated and a circular arc scaled about its
 * centre (both exact); every other case is a non-rational cubic made of
 * Hermite pieces (point and first derivative of O at both ends of each
 * piece, pieces bisected until O is met within dist_tol at three inner
 * points), keeping the curve's parameters.  At a corner of C (one-sided
 * tangents differ) the two offset pieces are joined by the arc of radius d
 * about the corner point (a small loop on the inner side, which loop
 * removal takes away); the result's parameters are then spread back over
 * C's range.
 *
 * Offset distance law (the seven values distance, law_d1, law_k1, law_k2,
 * law_d2, law_d3, law_flag): with law_flag 0 the distance is `distance`
 * everywhere; otherwise it is L(f) at the curve parameter f clamped into
 * [0, 1] (so a curve parametrised over [0, 1] carries the whole law), with
 * L(f) = distance + (law_d1 - distance) g(f), g(f) = 3 f^2 - 2 f^3 for
 * law_k2 = 1 and g(f) = f otherwise.  law_k1, law_d2 and law_d3 are
 * accepted and do not change the law.
 *
 * Status words are written only on failure: RC_INVALID for a null or
 * inconsistent record or argument, RC_ZERO_LENGTH for a zero normal or a
 * curve with a point of zero speed, RC_NO_MEMORY for a refused result,
 * RC_NO_SCRATCH for refused work memory.  New curves come from BSalloccv and
 * are freed by the caller with BSfreecv.  No routine keeps state. */
#ifndef VS_OFFSET_H
#define VS_OFFSET_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* values[i] = L(fractions[i]) of the law above, i < count. */
VARSELL_API void BSlawcvvals(bs_long law_k2, double distance, double law_d1, double law_d2,
                             double law_d3, bs_long count, const double *fractions, bs_long law_k1,
                             double *values, bs_long *rc);

/* The offset of a curve lying in the plane with the given normal (any
 * length; (0, 0, 1) for the XY plane) with the distance law, to side
 * (+1 or -1), into a new curve *offset. */
VARSELL_API void BSxycvoffwl(const bspline_curve *curve, double distance, double law_d1,
                             bs_long law_k1, bs_long law_k2, double law_d2, double law_d3,
                             bs_short law_flag, const double *normal, bs_long side,
                             bspline_curve **offset, bs_long *rc);

/* Constant-distance offset of a planar curve in its own plane: the normal
 * is that of the curve's poles (BScvnormal), reversed when flag is nonzero;
 * side 1 offsets to the left about it, any other value to the right.
 * *out_curve receives the new offset curve, out_normal (3 doubles) the
 * normal used, *out_side the side used (+1 or -1).  mode, option and the
 * work arguments are accepted and not used (they may be null). */
VARSELL_API void BScvoff3d(const bspline_curve *curve, double distance, bs_short side,
                           bs_short flag, bs_long mode, bs_long option, double *work_vector,
                           void *reserved, bs_long *work_long, void *work_block,
                           bspline_curve **out_curve, double *out_normal, bs_long *out_side,
                           bs_long *rc);

/* *is_line = 1 when the curve's poles (divided by their weights) lie on one
 * line within dist_tol (coincident poles included), else 0. */
VARSELL_API void BSofchkln(const bspline_curve *curve, bs_short *is_line, bs_long *rc);

/* Plane of a planar curve: normal (3 doubles) receives the unit normal of
 * its poles (BScvnormal), turned so that its first nonzero coordinate of
 * z, y, x is positive; plane (4 doubles, may be null) receives a, b, c, d of
 * a x + b y + c z + d = 0 through the first pole; *base a new copy of the
 * curve (the curve to offset).  plane_option, normal_given and work are
 * accepted and not used.  RC_NO_PLANE for a curve that is not planar. */
VARSELL_API void BSofnorm(const bspline_curve *curve, bs_long plane_option, bs_short normal_given,
                          double *work, double *plane, bspline_curve **base, double *normal,
                          bs_long *rc);

/* Side and local frame for offsetting base in the plane of normal: matrix
 * (9 doubles) the rotation of BStrans2; *side = +1 for an open curve, and
 * for a closed one (phy_closed, or its ends within dist_tol) the side away
 * from the area it encloses (-1 when it runs counterclockwise about the
 * normal).  plane_option is accepted and not used. */
VARSELL_API void BSfndoffdir(const bspline_curve *base, bs_long plane_option, const double *normal,
                             bs_long *side, double *matrix, bs_long *rc);

/* The closed curve with its seam moved to *u (inside its range): the part
 * from *u to the end followed by the part from the start to *u, joined at
 * the old seam with a knot of multiplicity order - 1, parameters over
 * [*u, *u + range].  out has room for 2 num_poles - 1 poles (and weights)
 * and 2 num_poles - 1 + order knots.  The two ends must meet within
 * dist_tol (RC_NOT_CONNECTED otherwise).  flag is accepted.  TRUE. */
VARSELL_API bs_short BSclcvshffl(bs_long *rc, const bspline_curve *curve, const double *u,
                                 const bs_short *flag, bspline_curve *out);

/* Removes the loops of an offset curve: every self-intersection pair
 * (a, b) of the curve closes a loop over [a, b] (for a closed curve the
 * shorter of [a, b] and the rest of the curve by parameter); the union of
 * the loops is cut out and the remaining parts are written, in order, as
 * new curves into curves[0 .. *count - 1]; a part that runs over the seam
 * of a closed curve is one curve.  loop_mode is accepted (1 and 2 give the
 * same parts).  capacity is the room of curves (at least 1): when more
 * parts are produced the first capacity are written, *count = capacity and
 * RC_NO_MEMORY is returned.  A curve without self-intersections gives one
 * copy. */
VARSELL_API void BSofrmlp3(const bspline_curve *curve, bs_short loop_mode, bs_long *count,
                           bs_long capacity, bspline_curve **curves, bs_long *rc);

/* Variable-distance offsets.  The fourteen words are pointers:
 * w1: const bs_long *, the number m >= 1 of distance values;
 * w2: const double *, m ascending parameters in [t0, t1] at which the
 *     distances are given, or null for m equally spaced parameters from t0
 *     to t1 (one value alone holds everywhere);
 * w3: const double *, the m distances; between the parameters the distance
 *     is interpolated linearly, beyond them it stays at the end value;
 * w4: const double *, the plane normal (3 doubles; null for (0, 0, 1));
 * w5: const bs_long *, the side (+1 left about the normal, -1 right; null
 *     for +1);
 * w6 .. w14: not used (may be null).
 * t0 < t1 is the curve's parameter range.  BSvrcvofntp writes the offset
 * into the new curve *result. */
VARSELL_API void BSvrcvofntp(const bspline_curve *curve, const void *w1, const void *w2,
                             const void *w3, const void *w4, const void *w5, const void *w6,
                             const void *w7, const void *w8, const void *w9, const void *w10,
                             const void *w11, const void *w12, const void *w13, const void *w14,
                             double t0, double t1, bspline_curve **result, bs_long *rc);
/* The same offset; the three further words are pointers to the results:
 * x1: bspline_curve **, the new offset curve; x2: double * (may be null),
 * the largest deviation found at the check points of the Hermite pieces;
 * x3: bs_long * (may be null), the number of pieces. */
VARSELL_API void BSvrcvofwtp(const bspline_curve *curve, const void *w1, const void *w2,
                             const void *w3, const void *w4, const void *w5, const void *w6,
                             const void *w7, const void *w8, const void *w9, const void *w10,
                             const void *w11, const void *w12, const void *w13, const void *w14,
                             double t0, double t1, void *x1, void *x2, void *x3, bs_long *rc);

/* Changes the curve in place: with start_on nonzero its second pole becomes
 * start_pt, with end_on nonzero its next-to-last pole becomes end_pt (points
 * given unweighted; a rational pole keeps its weight).  At least 3 poles
 * (RC_INVALID otherwise). */
VARSELL_API void BSmodcvtnpl(bspline_curve *curve, bs_short start_on, const double *start_pt,
                             bs_short end_on, const double *end_pt, bs_long *rc);

/* Loops of a self-crossing offset curve from its self-intersections (as
 * BScv_slfint gives them: *count pairs params_a[i] < params_b[i] inside the
 * curve's range): each pair closes the loop over [params_a[i],
 * params_b[i]]; intervals that overlap or nest are one loop over their
 * union.  The q loops, in increasing parameter, are returned twice:
 * *cut_count = q and *cuts (2 q doubles) the loops' ends c_0 < c_1 <= c_2 <
 * ... < c_(2q-1), so that the curve without its loops is [start, c_0],
 * [c_1, c_2], ..., [c_(2q-1), end]; *loop_count = q, *loop_kinds (q longs)
 * all 2 (a loop of one interval) and *loop_params (2 doubles per loop) its
 * ends.  The arrays are allocated here (BSdbgfree; null for q = 0).  The
 * overlap arrays are accepted and not read (self-overlaps are not loops).
 * RC_INVALID for a null or inconsistent argument or a pair outside the
 * curve's range or not increasing; RC_NO_MEMORY. */
VARSELL_API void BSpreploop(bs_long *rc, const bspline_curve *curve, const bs_long *count,
                            const double *params_a, const double *params_b,
                            const bs_long *overlap_count, const double *ovl_a, const double *ovl_b,
                            const double *ovl_pts_a, const double *ovl_pts_b, bs_long *cut_count,
                            double **cuts, bs_long *loop_count, bs_long **loop_kinds,
                            double **loop_params);

BS_EXTERN_C_END

#endif
