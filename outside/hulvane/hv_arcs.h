/* Arcs of the outside library hulvane: the ma_arc record (common/bs_types.h)
 * as an exact rational B-spline curve.  The MA status word follows the MA
 * convention of common/ma_types.h. */
#ifndef HV_ARCS_H
#define HV_ARCS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Writes the arc X(t) = origin + a cos t x + b sin t y, t from start to
 * start + sweep (x, y the frame's columns 0 and 1, row-major frame), as an
 * order-3 rational B-spline over [0, 1] of at most three spans into the
 * caller's record, which needs room for 7 poles, 7 weights and 10 knots
 * (poles stored multiplied by their weights; num_boundaries 0).  *msg is
 * MA_SUCCESS and the result TRUE on success; MA_FAILURE and FALSE for a
 * null record or arrays, non-finite fields, a semi-axis not above dist_tol,
 * dependent frame columns, or a sweep of 0 or of more than a full turn. */
HULVANE_API bs_short MAartobc(bs_long *msg, const ma_arc *arc, bspline_curve *curve);

BS_EXTERN_C_END

#endif
