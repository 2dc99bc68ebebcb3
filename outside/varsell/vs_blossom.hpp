// Blossom kernels shared by the knot and span modules of varsell (internal).
#ifndef VS_BLOSSOM_HPP
#define VS_BLOSSOM_HPP

#include <algorithm>
#include <cstddef>

#include "common/bs_types.h"
#include "common/bs_vec.hpp"

namespace vs {

using bs::Vec;

constexpr bs_long kMaxOrder = 64;

// Coefficients w[0..order-1] of the local poles P[s-order+1 .. s] in the
// blossom of the piece of span s at the order - 1 arguments args: the de
// Boor triangle run backwards from its apex.
inline void blossom_weights(bs_long order, const double *t, bs_long s, const double *args,
                            double *w, double *tmp) {
    const bs_long k = order;
    std::fill(w, w + k, 0.0);
    w[k - 1] = 1.0;
    for (bs_long r = k - 1; r >= 1; --r) {
        const double u = args[r - 1];
        std::fill(tmp, tmp + k, 0.0);
        for (bs_long i = r; i <= k - 1; ++i) {
            const bs_long g = s - k + 1 + i;
            const double alpha = (u - t[g]) / (t[g + k - r] - t[g]);
            tmp[i - 1] += (1.0 - alpha) * w[i];
            tmp[i] += alpha * w[i];
        }
        std::copy(tmp, tmp + k, w);
    }
}

} // namespace vs

#endif
