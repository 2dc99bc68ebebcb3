// Normalisation of curve weights by a common factor of the homogeneous
// coordinates, which leaves every point of the curve where it was.
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_weights.h"

extern "C" void BSchgcvewts(const bspline_curve *src, bspline_curve *dst, bs_long *rc) {
    if (!src || !dst || !src->poles || !src->knots || src->num_poles < 1 ||
        (src->rational && (!src->weights || !dst->weights))) {
        *rc = RC_INVALID;
        return;
    }
    if (!BScv_copy(rc, src, dst)) return;
    if (!src->rational) return;
    const double w0 = src->weights[0];
    if (w0 == 0.0) {
        *rc = RC_WEIGHT_TOO_SMALL;
        return;
    }
    for (bs_long i = 0; i < dst->num_poles; ++i) {
        dst->weights[i] /= w0;
        for (int c = 0; c < 3; ++c) dst->poles[3 * i + c] /= w0;
    }
    dst->weights[0] = 1.0;
}
