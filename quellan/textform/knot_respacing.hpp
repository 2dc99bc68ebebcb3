// Junction re-spacing of Bezier-segment knot vectors (internal).
#ifndef QUELLAN_TEXTFORM_KNOT_RESPACING_HPP
#define QUELLAN_TEXTFORM_KNOT_RESPACING_HPP

#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_knots.h"

namespace bs {

// Junction re-spacing of a Bezier-segment knot vector W (order k, num_poles
// poles, n junctions): the parameter ratio at each junction becomes the
// ratio of the legs that meet there.  leg(c, side, rc) gives the length of
// the leg from junction pole c to its neighbour before (side -1) or after
// (+1).  W is normalised to [0, 1].  RC_DEGENERATE_LEG for a leg shorter
// than zero_tol; W is not usable after a failure.
template <class Leg>
void respace_junctions(bs_long k, bs_long num_poles, bs_long n, double *W, Leg leg, bs_long *rc) {
    const bs_long q = k - 1;
    const double ztol = BSparameters[BSTOLPAR_zero_tol];
    const double start = W[k - 1]; // lengths are laid off from the range start
    bs_long s = k, c = q;
    for (bs_long i = 0; i < n; ++i, c += q) {
        const double a = leg(c, -1, rc), b = leg(c, +1, rc);
        if (*rc != RC_OK) return;
        if (a < ztol || b < ztol) {
            *rc = RC_DEGENERATE_LEG;
            return;
        }
        if (i == 0) {
            for (bs_long j = 0; j < q; ++j) W[s + j] = start + a;
            for (bs_long j = 0; j < q; ++j) W[s + q + j] = start + a + b;
            s += 2 * q;
        } else {
            W[s] = W[s - 1] + (W[s - 1] - W[s - q - 1]) / (a / b);
            for (bs_long j = 1; j < q; ++j) W[s + j] = W[s];
            s += q;
        }
    }
    W[num_poles + k - 1] = W[num_poles];
    const bs_short order = (bs_short)k;
    BSnorkts(rc, &order, &num_poles, W);
}

} // namespace bs

#endif
