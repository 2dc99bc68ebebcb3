// Bezier patches over [-1, 1]^2 to power form, patch after patch, through
// one intermediate patch.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

// Converts count patches stored back to back, each in two one-direction passes. The first pass
// leaves its result transposed in the scratch patch, so the second swaps du and dv and restores
// the order.
extern "C" void BSbezcanptc(bs_long du, bs_long dv, bs_long count, const double *bez, double *can,
                            bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (count < 0) {
        *rc = RC_NEGATIVE_COUNT;
    } else if (size == 0 || !bez || !can) {
        *rc = RC_INVALID;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSbezcanptc");
    bs::ScratchArray<double> middle(size, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbezcanptc");
    // The first failure ends the loop with earlier patches already written; a count of zero
    // succeeds.
    for (bs_long p = 0; p < count && *rc == RC_OK; ++p) {
        BSbeztcan2i(du, dv, bez + (size_t)p * size, middle.data(), rc);
        if (*rc == RC_OK) BSbeztcan2i(dv, du, middle.data(), can + (size_t)p * size, rc);
    }
    bs::trace(rc, "BSbezcanptc");
}
