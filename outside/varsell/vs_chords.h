/* Chord lengths of point strings in the outside library varsell: the total
 * length of a polyline, its running lengths, and the map of a parameter
 * array onto [0, 1].  Points may carry weights (divided out first).
 * Status words are written only on failure: RC_INVALID for null arrays,
 * bad counts or strides, RC_WEIGHT_TOO_SMALL for a zero weight. */
#ifndef VS_CHORDS_H
#define VS_CHORDS_H

#include "common/bs_types.h"

BS_EXTERN_C_BEGIN

/* Length of the polyline through the n points (3 doubles each, weights or
 * null) into *length.  n = 1 gives 0. */
VARSELL_API void BScumdist(bs_long *rc, bs_long n, const double *points, const double *weights,
                           double *length);

/* Running lengths of the polyline through the n >= 2 points: lengths[k]
 * (k = 0 .. n-2) is the length up to point k + 1, so lengths[n-2] is the
 * total.  Points stand stride doubles apart (stride >= dim) with dim = 3
 * coordinates each; weights may be null. */
VARSELL_API void BScumdstars(bs_long n, const double *points, const double *weights, bs_long stride,
                             bs_long dim, double *lengths, bs_long *rc);

/* Maps the n >= 2 increasing parameters linearly in place so that the
 * first becomes 0 and the last 1 (exactly).  RC_INVALID when the first and
 * the last are equal. */
VARSELL_API void BSscale_par(bs_long n, double *params, bs_long *rc);

BS_EXTERN_C_END

#endif
