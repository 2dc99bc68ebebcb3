// Legendre patch on [-1, 1]^2 to power form: two one-direction passes of
// the table-driven kernel through a transposed intermediate patch.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

// Converts one direction per pass, with the degrees exchanged in the second so the patch returns
// to its first layout. The degree limit must be tested beforehand, because BSlgdtcanp has no
// status word and returns without writing above it.
extern "C" void BSlgdtcan2(bs_long du, bs_long dv, const double *lgd, double *can, bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (size == 0 || !lgd || !can) {
        *rc = RC_INVALID;
    } else if (du > bs::kMaxLegendreDegree || dv > bs::kMaxLegendreDegree) {
        *rc = RC_UNSUPPORTED;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdtcan2");
    const bs_long longest = du > dv ? du : dv;
    const size_t work = 4 * (size_t)longest + 4;
    // One allocation holds the kernel's work area, 16 doubles for a longest degree of 3, followed
    // by the intermediate patch.
    bs::ScratchArray<double> block(work + size, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdtcan2");
    double *middle = block.data() + work;
    bs::parity_pass(du, dv, lgd, middle, block.data(), BSlgdtcanp);
    bs::parity_pass(dv, du, middle, can, block.data(), BSlgdtcanp);
}
