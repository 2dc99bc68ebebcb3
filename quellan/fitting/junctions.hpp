// Multiple knots that two opposite boundaries of a patch share: the knot
// vector less one copy of each such knot, and the ratios in which the
// boundaries split their legs at each, for placing the junction poles
// (internal, never exported).
#ifndef QUELLAN_FITTING_JUNCTIONS_HPP
#define QUELLAN_FITTING_JUNCTIONS_HPP

#include "common/bs_types.h"

namespace bs {
namespace fit {

// Two boundary curves that form a pair: valid records of one order, pole
// count and knot count, both rational or both not (knot values not read).
bool boundary_pair_ok(const bspline_curve *a, const bspline_curve *b);

// Knots of c less one copy of each of the count listed values (increasing;
// a knot within tol of the current value is dropped and the cursor moves
// on).  out needs room for c's knot count; returns the new count.
bs_long reduce_knots(const bspline_curve *c, bs_long count, const double *values, double tol,
                     double *out);

// For each listed index m (pole m - 1 at the knot, m - 2 and m its
// neighbours): r[4k .. 4k+3] = (c0, d0, c1, d1), c = |B - A| / (|B - A| +
// |B - C|) and d = 1 - c from curve c0 and from curve c1 (Cartesian poles
// A, B, C = m-2, m-1, m; 1/2 each for coincident poles).  A curve collapsed
// to a point takes the other's ratios; both collapsed keep the previous
// knot's (1/2 before the first).
void junction_ratios(const bspline_curve *c0, const bspline_curve *c1, bs_long count,
                     const bs_long *idx, double *r, bs_long *rc);

} // namespace fit
} // namespace bs

#endif
