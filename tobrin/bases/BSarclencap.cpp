// Arc length of a polynomial curve on [-1, 1]: the squared speed is formed
// once, split into its even and odd parts in t^2, so each node pair +-x
// costs two evaluations; the speeds are integrated by 80-point Gauss.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/quadrature.h"

extern "C" void BSarclencap(bs_long d, bs_long ndim, const double *can, double *length,
                            bs_long *rc) {
    *rc = RC_OK;
    constexpr bs_long kNodes = 80, kHalf = 40;
    if (d < 0 || ndim < 1 || !can || !length) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarclencap");
    }
    if (d == 0) { // a point
        *length = 0.0;
        return;
    }
    const size_t D = (size_t)d;
    bs::ScratchArray<double> block(D * (ndim + 2) + 79, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarclencap");
    double *der = block.data(), *E = der + D * ndim, *O = E + D, *speed = O + (D - 1);
    for (bs_long r = 0; r < ndim; ++r)
        for (size_t k = 0; k < D; ++k) der[r * D + k] = (k + 1.0) * can[r * (D + 1) + k + 1];
    std::fill(E, E + D, 0.0);
    std::fill(O, O + (D - 1), 0.0);
    for (bs_long r = 0; r < ndim; ++r) {
        const double *Dr = der + r * D;
        for (size_t j = 0; j < D; ++j)
            for (size_t k = 0; k < D; ++k) {
                const size_t s = j + k;
                if (s % 2 == 0)
                    E[s / 2] += Dr[j] * Dr[k];
                else
                    O[(s - 1) / 2] += Dr[j] * Dr[k];
            }
    }
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarclencap");
    for (bs_long i = 0; i < kHalf; ++i) {
        const double xi = x[kHalf + i], x2 = xi * xi;
        double P, Q;
        BShorncan(d - 1, E, x2, &P);
        BShorncan(d - 2, O, x2, &Q);
        speed[kHalf + i] = std::sqrt(std::max(0.0, P + xi * Q));
        speed[kHalf - 1 - i] = std::sqrt(std::max(0.0, P - xi * Q));
    }
    BSintegval(kNodes, speed, length, rc);
    bs::trace(rc, "BSarclencap");
}
