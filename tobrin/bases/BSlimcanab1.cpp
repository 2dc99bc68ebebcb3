// Change of parameter of a power-form polynomial: with x the affine map
// taking a0 to b0 and a1 to b1, q(y) = p(x(y)) is p restricted to
// [x(-1), x(1)] and re-expanded on [-1, 1].  out may be can (the input is
// then copied first).
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BSlimcanab1(bs_long n, const double *can, double a0, double a1, double b0,
                            double b1, double *out) {
    constexpr bs_long kLocal = 64;
    if (n < 0) return;
    const double A = (b1 - b0 + b1 * a0 - b0 * a1) / (a0 - a1);
    const double B = (b0 - b1 + b1 * a0 - b0 * a1) / (a0 - a1);
    if (out != can) {
        BSlimcanab(n, can, A, B, out);
        return;
    }
    bs_long scratch = RC_OK;
    bs::LocalOrScratch<double, kLocal> copy((size_t)n + 1, &scratch);
    if (scratch != RC_OK) return; // no status word: the input stays as it was
    std::memcpy(copy.data(), can, sizeof(double) * (size_t)(n + 1));
    BSlimcanab(n, copy.data(), A, B, out);
}
