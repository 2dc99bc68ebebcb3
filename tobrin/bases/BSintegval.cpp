// Gauss-Legendre sum of sampled values: symmetric node pairs are added from
// the middle outwards and weighted by the half-weight table.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "tobrin/bases/quadrature.h"

extern "C" void BSintegval(bs_long n, const double *f, double *result, bs_long *rc) {
    *rc = RC_OK;
    static constexpr bs_long kCounts[] = {2, 4, 10, 20, 40, 80, 160};
    static constexpr bs_long kOffsets[] = {0, 1, 3, 8, 18, 38, 78};
    int which = -1;
    for (int k = 0; k < 7; ++k)
        if (kCounts[k] == n) which = k;
    if (which < 0 || !f || !result) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintegval");
    }
    const bs_long h = n / 2;
    const double *w = BShitab + kOffsets[which];
    double sum = 0.0;
    for (bs_long i = 0; i < h; ++i) sum += w[i] * (f[h - 1 - i] + f[h + i]);
    *result = 2.0 * sum;
}
