// Power-form patch to the Bezier net over [-1, 1]^2: two one-direction
// passes, each converting rows to the [0, 1] polygon and doubling it to
// [-1, 1], the second pass over the transposed result of the first.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {

// n + 1 rows of degree d from in to out, transposed.
void power_to_bezier_pass(bs_long d, bs_long n, const double *in, double *out, bs_long *rc) {
    bs::ScratchArray<double> rows(bs::patch_doubles(d, n), rc);
    if (*rc != RC_OK) return;
    for (bs_long r = 0; r <= n; ++r) {
        double *row = rows.data() + (size_t)r * (d + 1);
        BScantbez(d, in + (size_t)r * (d + 1), row, rc);
        if (*rc != RC_OK) return;
        BScastibez(d, row, row);
        for (bs_long k = 0; k <= d; ++k) out[r + (size_t)k * (n + 1)] = row[k];
    }
}

} // namespace

extern "C" void BScantbez2(bs_long du, bs_long dv, const double *can, double *bez, bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (size == 0 || !can || !bez) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScantbez2");
    }
    bs::ScratchArray<double> middle(size, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScantbez2");
    power_to_bezier_pass(du, dv, can, middle.data(), rc);
    if (*rc == RC_OK) power_to_bezier_pass(dv, du, middle.data(), bez, rc);
    bs::trace(rc, "BScantbez2");
}
