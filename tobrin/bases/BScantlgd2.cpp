// Power-form patch to Legendre form on [-1, 1]^2: two one-direction passes
// through a transposed intermediate patch.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

// Converts the du rows into a transposed middle patch, then runs the same kernel with the degrees
// swapped, so the second transposition restores the layout; can is read only by the first pass and
// lgd written only by the second.
extern "C" void BScantlgd2(bs_long du, bs_long dv, const double *can, double *lgd, bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (size == 0 || !can || !lgd) {
        *rc = RC_INVALID;
    } else if (du > bs::kMaxLegendreDegree || dv > bs::kMaxLegendreDegree) {
        *rc = RC_UNSUPPORTED;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BScantlgd2");
    const bs_long longest = du > dv ? du : dv;
    // Degree 5 gives 4 * 2 + 4 = 12 doubles, reused by both passes.
    const size_t work = 4 * (size_t)(longest / 2) + 4;
    bs::ScratchArray<double> block(work + size, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScantlgd2");
    double *middle = block.data() + work;
    BScantlgd2i(du, dv, can, middle, block.data());
    BScantlgd2i(dv, du, middle, lgd, block.data());
}
