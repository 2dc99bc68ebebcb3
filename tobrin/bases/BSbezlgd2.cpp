// Bezier patch over [-1, 1]^2 to Legendre form: along u each row is halved
// to [0, 1], turned into power form and then into Legendre form
// (transposed); the same along v on the transposed rows.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bases.h"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

extern "C" void BSbezlgd2(bs_long du, bs_long dv, const double *bez, double *lgd, bs_long *rc) {
    *rc = RC_OK;
    const size_t size = bs::patch_doubles(du, dv);
    if (size == 0 || !bez || !lgd) {
        *rc = RC_INVALID;
    } else if (du > bs::kMaxLegendreDegree || dv > bs::kMaxLegendreDegree) {
        *rc = RC_UNSUPPORTED;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSbezlgd2");
    const bs_long longest = du > dv ? du : dv;
    const size_t work = 4 * (size_t)(longest / 2) + 4;
    const size_t square = (size_t)(longest + 1) * (longest + 1);
    bs::ScratchArray<double> block(work + square + size, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbezlgd2");
    double *w = block.data(), *s = w + work, *r = s + square;
    for (bs_long j = 0; j <= dv; ++j) {
        double *row = s + (size_t)j * (du + 1);
        BScastdbez(du, bez + (size_t)j * (du + 1), row);
        BSbeztocan(du, row, row);
    }
    BScantlgd2i(du, dv, s, r, w);
    for (bs_long i = 0; i <= du; ++i) {
        double *row = s + (size_t)i * (dv + 1);
        BScastdbez(dv, r + (size_t)i * (dv + 1), row);
        BSbeztocan(dv, row, row);
    }
    BScantlgd2i(dv, du, s, lgd, w);
}
