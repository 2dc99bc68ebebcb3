// Length of a polygon in any dimension: the sum of the Euclidean distances
// of consecutive points, each point divided by its weight when weighted.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/basis_spans.h"

extern "C" {

void BScumdistdm(bs_long count, const double *points, const double *weights, bs_long stride,
                 bs_long dim, double *length_out, bs_long *rc) {
    *rc = RC_OK;
    if (!length_out || (count > 1 && !points) || dim < 1 || stride < dim) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScumdistdm");
    }
    double len = 0.0;
    for (bs_long i = 0; i + 1 < count; ++i) {
        const double *p = points + (size_t)stride * i, *q = p + stride;
        const double wp = weights ? weights[i] : 1.0, wq = weights ? weights[i + 1] : 1.0;
        if (wp == 0.0 || wq == 0.0) {
            *rc = RC_WEIGHT_TOO_SMALL;
            return bs::trace(rc, "BScumdistdm");
        }
        double s = 0.0;
        for (bs_long c = 0; c < dim; ++c) {
            const double d = q[c] / wq - p[c] / wp;
            s += d * d;
        }
        len += std::sqrt(s);
    }
    *length_out = len;
}

} // extern "C"
