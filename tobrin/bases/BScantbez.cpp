// Power coefficients to the Bezier polygon over [0, 1]: repeated prefix sums
// give sum over k <= j of C(d - k, j - k) a_k, and division by C(d, j) leaves
// b_j = sum over k <= j of C(j, k) / C(d, k) a_k.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bases.h"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {
constexpr bs_long kTableDegrees = 16; // BScnp covers degrees below this
}

extern "C" void BScantbez(bs_long d, const double *can, double *bez, bs_long *rc) {
    *rc = RC_OK;
    if (d < 0 || !can || !bez) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScantbez");
    }
    // The binomial row is taken before the output is touched, so a failure
    // leaves an in-place input intact.
    const bool table = d < kTableDegrees;
    bs::ScratchArray<double> binomials(table ? 0 : (size_t)d + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScantbez");
    if (bez != can)
        for (bs_long k = 0; k <= d; ++k) bez[k] = can[k];
    bs::pascal_prefix_sums(d, bez);
    if (table) {
        for (bs_long j = 0; j <= d; ++j) bez[j] /= BScnp[16 * j + d];
        return;
    }
    double *c = binomials.data();
    c[0] = 1.0;
    for (bs_long j = 1; j <= d; ++j) c[j] = c[j - 1] * (double)(d - j + 1) / (double)j;
    for (bs_long j = 0; j <= d; ++j) bez[j] /= c[j];
}
