// Variable-distance offset with results in three further words: the
// outside offset with the curve's parameter range added.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_offset.h"
#include "quellan/operations/curve_offsets.h"

// Passes its arguments through unchanged and restricts nothing: the range handed on is the curve's
// full one.
extern "C" void BSvrcvoffwt(bspline_curve *curve, const void *w1, const void *w2, const void *w3,
                            const void *w4, const void *w5, const void *w6, const void *w7,
                            const void *w8, const void *w9, const void *w10, const void *w11,
                            const void *w12, const void *w13, const void *w14, void *x1, void *x2,
                            void *x3, bs_long *rc) {
    *rc = RC_OK;
    // The knots are read here, before the callee could check anything, so the curve must pass
    // these tests first.
    if (!curve || !curve->knots || curve->order < 1 || curve->num_poles < curve->order) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSvrcvoffwt");
    }
    // With order 4 and 6 poles the range is knots[3] to knots[6].
    const double t0 = curve->knots[curve->order - 1], t1 = curve->knots[curve->num_poles];
    BSvrcvofwtp(curve, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, t0, t1, x1, x2,
                x3, rc);
    // Every failure of the callee is reported as RC_FAILED.
    if (*rc != RC_OK) *rc = RC_FAILED;
    bs::trace(rc, "BSvrcvoffwt");
}
