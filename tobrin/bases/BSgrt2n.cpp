// Largest multiple of 2^k not above n - 1, with k the integer part of
// log2(n - m - 1) (nudged by zero_tol against rounding of the logarithm).
#include <cmath>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_spans.h"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSgrt2n(bs_long m, bs_long n, bs_long *out) {
    if (!out) return;
    const double zero_tol = BSparameters[BSTOLPAR_zero_tol];
    if (n - m - 1 < 1) { // no power of two fits: 2^0
        *out = n - 1;
        return;
    }
    const bs_long k = (bs_long)(std::log((double)(n - m - 1)) / std::log(2.0) + zero_tol);
    bs_long local = RC_OK;
    const bs_long p = (bs_long)BSpower(&local, 2.0, k);
    *out = p > 0 ? ((n - 1) / p) * p : n - 1;
}
