// Restriction of a power-basis polynomial to [lo, hi], re-expanded on
// [-1, 1], then divided by 1 - t^2 (the two roots at the interval ends).
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSdivpolab(bs_long n, const double *p, double lo, double hi, double *quot,
                           bs_long *rc) {
    *rc = RC_OK;
    if (n < 2 || !p || !quot) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdivpolab");
    }
    bs::ScratchArray<double> tmp((size_t)n + 1 + 2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdivpolab");
    BSlimcanab(n, p, lo, hi, tmp.data());
    const double one_minus_t2[3] = {1.0, 0.0, -1.0};
    double *rem = tmp.data() + n + 1;
    BSdivpolyn(n, tmp.data(), 2, one_minus_t2, quot, rem, rc);
    bs::trace(rc, "BSdivpolab");
}
