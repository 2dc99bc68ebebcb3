/* Joints between the offsets of consecutive components of a chain of plane
 * curves (in the plane with the given normal).
 *
 * A joint is classified by the turn of the chain at its corner: tangent
 * continuous (merge), turning towards the offset side (the offsets overlap:
 * intersect) or away from it (a gap: extend by the arc about the corner
 * point).  Each joint routine takes the pieces next to the joint and
 * returns replacement curves c1, c2, ... (new curves from BSalloccv, or null
 * where the slot keeps its curve), raises the piece count *k by the pieces
 * it adds and writes their component indexes and law values at the new
 * slots.  The caller puts each returned curve into its slot (the slots are
 * named with each routine) and frees it.  The two state words are accepted
 * and left unchanged.  Status words are written only on failure (RC_INVALID
 * for null or inconsistent input, the codes of the intersection and arc
 * routines, RC_NO_MEMORY). */
#ifndef VS_JOINTS_H
#define VS_JOINTS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Kind of the joint at corner B between A before it and C after it:
 * 1 when the turn's sine is within sin_tol (and the chain goes on), 2 when
 * it turns towards *side (+1 the left about normal), 3 otherwise. */
VARSELL_API void BSzigzag(bs_long *rc, const double *A, const double *B, const double *C,
                          const double *normal, const bs_long *side, bs_long *kind);

/* Merge: the offsets continue each other; c2 (slot k) is a copy of off,
 * c1 and c3 are null; *k grows by 1. */
VARSELL_API void BScmpmrgoff(const bspline_curve *prev, const bspline_curve *off, double law_prev,
                             double law_off, bs_long index, bs_short *state1, bs_long *state2,
                             bs_long *k, bs_long *indexes, double *laws, bspline_curve **c1,
                             bspline_curve **c2, bspline_curve **c3, bs_long *rc);

/* Intersect: prev (slot k - 1) and off cross near the joint; c2 (slot
 * k - 1) is prev up to the crossing nearest to its end, c3 (slot k) off
 * from that crossing on; *k grows by 1.  Without a crossing c3 is the line
 * from prev's end to off's start and c4 (slot k + 1) a copy of off (*k
 * grows by 2).  before (the piece before prev, may be null) and position
 * are accepted; c1 is null. */
VARSELL_API void BScmpintoff(const bspline_curve *before, const bspline_curve *prev,
                             const bspline_curve *off, bs_long position, double law_before,
                             double law_prev, double law_off, bs_long index, bs_long *k,
                             bs_long *indexes, double *laws, bs_short *state1, bs_long *state2,
                             bspline_curve **c1, bspline_curve **c2, bspline_curve **c3,
                             bspline_curve **c4, bs_long *rc);

/* Extend: c2 (slot k) is the circular arc about the corner (the end of
 * comp_prev) from prev's end to off's start the short way, c3 (slot k + 1)
 * a copy of off; *k grows by 2 (by 1, c2 the copy, when the two ends are
 * within dist_tol).  comp_off, the law values and law_flag are accepted. */
VARSELL_API void BScmpextoff(const bspline_curve *comp_prev, const bspline_curve *comp_off,
                             const bspline_curve *prev, const bspline_curve *off, bs_short law_flag,
                             double law1, double law2, const double *normal, bs_long side,
                             bs_long index, bs_short *state1, bs_long *state2, bs_long *k,
                             bs_long *indexes, double *laws, bspline_curve **c1, bspline_curve **c2,
                             bspline_curve **c3, bs_long *rc);

/* Closing joint of a closed chain between the last piece (slot k - 1) and
 * piece 0, classified at the end of comp_last and the start of comp_first:
 * merge returns nothing; intersect returns c2 (slot k - 1) the last piece
 * up to the crossing and c3 (slot 0) piece 0 from it (with a single piece,
 * k = 1, nothing); extend returns c5 (slot k), the arc about the chain's
 * start point, and *k grows by 1.  c1 and c4 are null. */
VARSELL_API void BScmpoffcls(const bspline_curve *comp_last, const bspline_curve *comp_first,
                             const bspline_curve *before_last, const bspline_curve *last,
                             const bspline_curve *first, const bspline_curve *second,
                             double law_before_last, double law_last, double law_first,
                             double law_second, bs_long n, bs_short law_flag, const double *normal,
                             bs_long side, bs_long *k, bs_long *indexes, double *laws,
                             bs_short *state1, bs_long *state2, bspline_curve **c1,
                             bspline_curve **c2, bspline_curve **c3, bspline_curve **c4,
                             bspline_curve **c5, bs_long *rc);

BS_EXTERN_C_END

#endif
