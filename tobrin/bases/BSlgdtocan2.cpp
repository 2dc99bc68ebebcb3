// Components of a Legendre patch to power form, one after the other, each
// by two one-direction passes through one intermediate patch.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

// Applies the two passes of BSlgdtcan2 to each component, sharing one work block, so nothing is
// allocated inside the loop. Components lie size doubles apart in both lgd and can. A zero ncomp
// with otherwise valid arguments succeeds and writes nothing.
extern "C" void BSlgdtocan2(bs_long ncomp, bs_long du, bs_long dv, const double *lgd, double *can,
                            bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (ncomp < 0) {
        *rc = RC_NEGATIVE_COUNT;
    } else if (size == 0 || !lgd || !can) {
        *rc = RC_INVALID;
    } else if (du > bs::kMaxLegendreDegree || dv > bs::kMaxLegendreDegree) {
        *rc = RC_UNSUPPORTED;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdtocan2");
    const bs_long longest = du > dv ? du : dv;
    const size_t work = 4 * ((size_t)longest + 2);
    bs::ScratchArray<double> block(work + size, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlgdtocan2");
    double *middle = block.data() + work;
    // The intermediate patch is overwritten for each component, so its second pass must finish
    // before the next one starts.
    for (bs_long c = 0; c < ncomp; ++c) {
        bs::parity_pass(du, dv, lgd + (size_t)c * size, middle, block.data(), BSlgdtcanp);
        bs::parity_pass(dv, du, middle, can + (size_t)c * size, block.data(), BSlgdtcanp);
    }
}
