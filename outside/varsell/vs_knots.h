/* Knot vectors of B-spline curves and surfaces: tolerances, span search,
 * distinct values and multiplicities, normalisation, node values, span
 * evaluation and the two refinement kernels (knot insertion and order
 * raising) on plain pole rows, with the in-place record operations built on
 * them.
 *
 * Common rules:
 * - A knot vector of order k with n poles has n + k non-decreasing values;
 *   the parameter range is knots[k - 1] .. knots[n].  Clamped and unclamped
 *   (periodic) vectors are both accepted; no interior value may occur more
 *   than k times.
 * - Pole rows: "rows x n" arrays hold row r (one coordinate) at r * n, so a
 *   rational curve passes its weighted coordinates and its weights as rows.
 * - Status words are written only on failure: RC_INVALID for a null array,
 *   a bad count or order, a knot vector that is not non-decreasing, or a
 *   target knot vector that is not a refinement; RC_NO_SCRATCH /
 *   RC_NO_MEMORY for refused memory.
 * - No routine keeps state between calls. */
#ifndef VS_KNOTS_H
#define VS_KNOTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* ---- tolerances ------------------------------------------------------ */
/* Knot tolerance of a curve: knot_tol times the larger of 1 and the length
 * of the parameter range, so it scales with the parameterisation.  Poles
 * and weights are not read (they may be null). */
VARSELL_API void BScvkttol2(bs_short order, const double *knots, bs_long num_poles,
                            const double *poles, const double *weights, double *tol, bs_long *rc);
/* Knot tolerance of a surface: knot_tol times the larger of 1 and both
 * parameter range lengths. */
VARSELL_API void BSsfkttol2(bs_short u_order, bs_short v_order, const double *u_knots,
                            const double *v_knots, bs_long u_num_poles, bs_long v_num_poles,
                            const double *poles, const double *weights, double *tol, bs_long *rc);

/* ---- spans and multiplicities ----------------------------------------- */
/* Span index of a parameter, left-continuous: the k with
 * knots[k] < t <= knots[k + 1], clamped to order - 1 .. num_poles - 1 (a
 * parameter at or below the range start gives order - 1).  At an interior
 * knot value the span that ends there is returned, so the knots k + 1,
 * k + 2, ... that follow the returned index are the occurrences of that
 * value.  TRUE; FALSE with RC_INVALID for bad arguments. */
VARSELL_API bs_short BSfindspn(bs_long *rc, const bs_short *order, const bs_long *num_poles,
                               const double *knots, const double *param, bs_long *span);
/* Distinct values of knots[0 .. last_pole + order] and their
 * multiplicities; neighbours closer than knot_tol count as one value (the
 * first of the run is reported).  values and mults need room for
 * last_pole + order + 1 entries.  TRUE. */
VARSELL_API bs_short BSgetmult(bs_long *rc, const bs_short *order, const bs_long *last_pole,
                               const double *knots, bs_long *count, double *values, bs_long *mults);
/* Maps the knot vector linearly in place so that the range becomes [0, 1]
 * (the range ends exactly 0 and 1).  FALSE with RC_INVALID for an empty
 * range. */
VARSELL_API bs_short BSnorkts(bs_long *rc, const bs_short *order, const bs_long *num_poles,
                              double *knots);
/* Node values (Greville abscissae, the means of knots i+1 .. i+order-1) of
 * the curve that lie in [*low, *high] widened by tol, in increasing order,
 * values closer than tol to the previous one dropped.  capacity is the room
 * of params (at most that many are written; more give RC_NO_MEMORY with
 * count = capacity).  periodic is accepted and does not change the list. */
VARSELL_API void BSnodvalrg(bs_short order, bs_short periodic, bs_long num_knots,
                            const double *knots, const double *low, double tol, const double *high,
                            bs_long capacity, bs_long *count, double *params, bs_long *rc);

/* ---- span evaluation ------------------------------------------------- */
/* Value and derivatives 0 .. nder of the polynomial piece of span `span`
 * (order - 1 <= span <= n - 1, knots[span] < knots[span + 1]) at u (any
 * real u: the piece is continued).  poles are pole after pole, ndim values
 * each (n poles); derivative j of coordinate r goes to out[j * ndim + r].
 * Derivatives of order >= order are 0.  nder is at most 63. */
VARSELL_API void BSevlcvbsp3(bs_long ndim, bs_long order, const double *poles, const double *knots,
                             bs_long span, bs_long nder, double u, double *out, bs_long *rc);

/* ---- refinement kernels on pole rows ---------------------------------- */
/* Poles of the same spline on the knot vector knots2 (n2 + order values)
 * over the same range: knots2 must hold every knot value strictly inside
 * the range at least as often as knots; the knots at and beyond the range
 * ends may differ (so the kernel also re-clamps or moves outer knots).  Each new pole is the blossom of the piece of a non-empty span
 * in its support, evaluated by the de Boor recurrence, so the shape is kept
 * exactly (up to rounding).  out has rows x n2 values; it may not overlap
 * poles. */
VARSELL_API void BSrefine_rows(bs_short order, bs_long n, const double *knots, bs_long rows,
                               const double *poles, bs_long n2, const double *knots2, double *out,
                               bs_long *rc);
/* Raises the order by one: knots2 receives every distinct value of knots
 * (exact comparison) once more, *n2 = n + (number of distinct values) - 1,
 * and out (rows x *n2) the poles, each the mean of the order blossoms of
 * the piece with one argument left out.  The caller sizes knots2 for
 * n + order + d values and out for rows x (n + d - 1). */
VARSELL_API void BSraise_rows(bs_short order, bs_long n, const double *knots, bs_long rows,
                              const double *poles, bs_long *n2, double *knots2, double *out,
                              bs_long *rc);

/* ---- in-place operations on curve records ------------------------------ */
/* The curve's arrays must be owned blocks (BSalloccv or BSdbgalloc): they
 * are grown with BSdbgralloc.  On failure the curve is unchanged. */
/* Inserts *knot *count times (the multiplicity is capped at order - 1 for
 * an interior value; a value outside the open range or a count <= 0 inserts
 * nothing).  A knot of the curve within knot_tol of *knot is the same value
 * and its value is used, so no span shorter than knot_tol appears.  TRUE. */
VARSELL_API bs_short BSadd_kt2(bs_long *rc, bspline_curve *curve, const double *knot,
                               const bs_long *count);
/* Raises the curve to degree *degree (order *degree + 1, at most 64); a
 * degree at or below the current one leaves it unchanged.  TRUE. */
VARSELL_API bs_short BSupthe_deg(bs_long *rc, bspline_curve *curve, const bs_short *degree);

/* ---- small tests ------------------------------------------------------ */
/* *degenerate = TRUE when every pole (divided by its weight) lies within
 * dist_tol of the first. */
VARSELL_API void BStstcvdegn(const bspline_curve *curve, bs_short *degenerate, bs_long *rc);
/* Distance of two weighted poles after division by their weights (a weight
 * pointer may be null for 1).  RC_WEIGHT_TOO_SMALL for a zero weight. */
VARSELL_API double BSdistwpwp(bs_long *rc, const double *pole1, const double *weight1,
                              const double *pole2, const double *weight2);

BS_EXTERN_C_END

#endif
