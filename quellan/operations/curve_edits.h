/* Curve edits: pole deletion, fragmentation into typed pieces, alignment of
 * two curves at a common end and trimming at an intersection. */
#ifndef QUELLAN_OPERATIONS_CURVE_EDITS_H
#define QUELLAN_OPERATIONS_CURVE_EDITS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Fragment codes of BSfragmcv (FRAG_POINT only while classifying). */
enum {
    FRAG_POINT = 0,
    FRAG_LINE = -61,
    FRAG_LINESTRING = -62,
    FRAG_ARC = -63,
    FRAG_CURVE = -65
};

/* Removes, for each index v of the ascending list, knot v and pole v - 1
 * (with its weight) by compacting the curve's arrays in place; num_poles and
 * num_knots drop by count.  A 2-pole curve: RC_FAILED.  Indexes not strictly
 * ascending, outside 1 .. num_poles, or leaving fewer than order poles, a
 * negative count or a null argument: RC_INVALID, nothing changed. */
QUELLAN_API void BSdelpolcv2(bs_long count, bs_long *indexes, bspline_curve *curve, bs_long *rc);

BS_EXTERN_C_END

#endif
