// Product of two power-basis polynomials by the convolution of their
// coefficients (outer loop over b), with a copy of a when out is a.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSpolymult(const double *a, bs_long da, const double *b, bs_long db, double *out,
                           bs_long *rc) {
    *rc = RC_OK;
    if (da < 0 || db < 0 || !a || !b || !out) {
        *rc = RC_INVALID;
        return;
    }
    bs::ScratchArray<double> copy(out == a ? (size_t)da + 1 : 0, rc);
    if (*rc != RC_OK) return;
    const double *src = a;
    if (out == a) {
        std::copy(a, a + da + 1, copy.data());
        src = copy.data();
    }
    std::fill(out, out + da + db + 1, 0.0);
    for (bs_long i = 0; i <= db; ++i)
        for (bs_long j = 0; j <= da; ++j) out[i + j] += src[j] * b[i];
}
