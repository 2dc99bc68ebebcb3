// Long division of power-basis polynomials from the leading coefficient
// down: a = b quot + rem with deg rem < deg b.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSdivpolyn(bs_long da, const double *a, bs_long db, const double *b, double *quot,
                           double *rem, bs_long *rc) {
    *rc = RC_OK;
    if (db < 0 || da < db || !a || !b || !quot || (db > 0 && !rem) || b[db] == 0.0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdivpolyn");
    }
    bs::ScratchArray<double> r(da + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdivpolyn");
    std::copy(a, a + da + 1, r.data());
    for (bs_long k = da - db; k >= 0; --k) {
        const double e = r[db + k] / b[db];
        for (bs_long i = db + k - 1; i >= k; --i) r[i] -= b[i - k] * e;
        quot[k] = e;
    }
    for (bs_long i = 0; i < db; ++i) rem[i] = r[i];
}
