/* Curve edits: pole deletion, fragmentation into typed pieces, alignment of
 * two curves at a common end and trimming at an intersection. */
#ifndef QUELLAN_OPERATIONS_CURVE_EDITS_H
#define QUELLAN_OPERATIONS_CURVE_EDITS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Fragment codes of BSfragmcv (FRAG_POINT only while classifying). */
enum { FRAG_POINT = 0, FRAG_LINE = -61, FRAG_LINESTRING = -62, FRAG_ARC = -63, FRAG_CURVE = -65 };

/* Removes, for each index v of the ascending list, knot v and pole v - 1
 * (with its weight) by compacting the curve's arrays in place; num_poles and
 * num_knots drop by count.  A 2-pole curve: RC_FAILED.  Indexes not strictly
 * ascending, outside 1 .. num_poles, or leaving fewer than order poles, a
 * negative count or a null argument: RC_INVALID, nothing changed. */
QUELLAN_API void BSdelpolcv2(bs_long count, bs_long *indexes, bspline_curve *curve, bs_long *rc);

/* Trims curve1 back to where it crosses curve2 in the XY projection (both
 * curves flattened to z = 0 for the search; the caller's curves are not
 * written until the trim) and, for type 3 or 4, curve2 as well.  Of several
 * crossings the one farthest along curve1 is used; with only overlaps, the
 * end of the first overlap.  curve1 keeps its part from its start to the
 * crossing, or with *pick_flag set the part between the crossing and its
 * point nearest to pick (a point curve when the two are within the knot
 * tolerance); curve2 keeps its part from the crossing to its end.  A part of
 * zero length is a point curve of the curve's order.  On success *pick_flag
 * is 1 and pick holds the crossing of the flattened curves; *sixth is 0.
 * No crossing, or the curves only touching where one ends and the other
 * begins (parameters within each curve's knot tolerance of its ends):
 * RC_NO_SOLUTION, curves unchanged.  Each record must have room for its own
 * pole and knot counts (it is refilled in place). */
QUELLAN_API void BScvint_trm(bspline_curve *curve1, bspline_curve *curve2, bs_long type,
                             double *pick, bs_short *pick_flag, bs_long *sixth, bs_long *rc);

/* Breaks the curve at its interior multiple knots (multiplicity at least
 * order - 1, BSfindmkts with knot_tol), classifies each piece as a point,
 * line, circular arc or general curve, drops point pieces and merges runs
 * of consecutive pieces of one kind that continue each other (collinear
 * lines, arcs of one circle, curves with a common tangent).  *count
 * fragments are returned in *codes and *fragments (arrays from BSdbgalloc
 * with room for the number of pieces, freed by the caller with BSdbgfree;
 * each curve from BSalloccv, freed with BSfreecv): FRAG_LINE (order 2 line),
 * FRAG_LINESTRING (order 2 polyline through the corners), FRAG_ARC (order 3
 * arc through three points, or the full circle for a closed run) or
 * FRAG_CURVE (the input over the run, knots normalised to [0, 1]).  The
 * input is not changed.  RC_NO_MEMORY when the output arrays cannot be
 * had; fragments already made stay with the caller after a later failure. */
QUELLAN_API void BSfragmcv(bspline_curve *curve, bs_long *count, bs_long **codes,
                           bspline_curve ***fragments, bs_long *rc);

/* Makes two non-rational curves that meet at a common end join smoothly
 * there, in place.  The joint end of each curve is its end when its pick
 * point lies within dist_tol of its last pole, else its start.  Each curve
 * of more than one span gets its end span isolated by knot insertion (its
 * arrays must be owned blocks from BSalloccv, as they grow); then a
 * least-squares plane through poles next to the joint is fitted, neighbour
 * poles are projected into it and, as *option chooses (0: both inner poles,
 * 1: the inner pole of curve 2, 2: that of curve 1, 3: only the joint), the
 * joint and inner poles are moved onto one line with a leg ratio from the
 * two control polygons.  TRUE; FALSE with RC_INVALID (option outside 0..3,
 * a rational curve, a curve with fewer than 3 poles, a null argument),
 * RC_FAILED (joint poles farther apart than dist_tol, no plane, the
 * polygons on opposite sides or degenerate), RC_SINGULAR (no plane point).
 * knot_tol has its entry value on return. */
QUELLAN_API bs_short BSaligncv(bs_long *rc, bspline_curve *curve1, bspline_curve *curve2,
                               double *pick1, double *pick2, bs_long *option);

BS_EXTERN_C_END

#endif
