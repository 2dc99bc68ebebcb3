/* Boxes of curves and the range swept by a moving box.  A box is 6
 * doubles: minimum x, y, z, then maximum x, y, z. */
#ifndef QUELLAN_BOXES_RANGES_H
#define QUELLAN_BOXES_RANGES_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* A box containing the curve: the pole box, or for a single Bezier span of
 * order 3 or 4 the box of a tighter set of derived points. */
QUELLAN_API void BScvmnmxbx(const bspline_curve *curve, double *minimum, double *maximum,
                            bs_long *rc);
/* Union box of the start and end boxes and the 18 doubles of swept_edges
 * (three groups XY, XZ, YZ of two 3-vectors) describing the swept region. */
QUELLAN_API void BSrange(const double *start_box, const double *end_box, double *union_box,
                         double *swept_edges, bs_long *rc);
/* TRUE when query_box passes the tests against the region that BSrange
 * described by union_box and swept_edges for start_box. */
QUELLAN_API bs_short BSprange(const double *union_box, const double *start_box,
                              const double *query_box, const double *swept_edges, bs_long *rc);

BS_EXTERN_C_END

#endif
