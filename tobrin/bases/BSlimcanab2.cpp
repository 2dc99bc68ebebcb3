// Change of both parameters of a power-form patch: BSlimcanab1 on every row
// (u), a transposition, BSlimcanab1 on every column (v), and the
// transposition back.  out may be can.
#include <algorithm>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/legendre_restriction.h"

extern "C" void BSlimcanab2(bs_long nu, bs_long nv, const double *can, double ua0, double ua1,
                            double va0, double va1, double ub0, double ub1, double vb0, double vb1,
                            double *out, bs_long *rc) {
    *rc = RC_OK;
    if (nu < 0 || nv < 0 || !can || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlimcanab2");
    }
    const size_t w = (size_t)std::max(nu, nv) + 1;
    bs::ScratchArray<double> work(2 * w * w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlimcanab2");
    double *first = work.data(), *second = work.data() + w * w;
    const bs_long wu = nu + 1, wv = nv + 1;
    for (bs_long j = 0; j <= nv; ++j)
        BSlimcanab1(nu, can + j * wu, ua0, ua1, ub0, ub1, first + j * wu);
    for (bs_long j = 0; j <= nv; ++j)
        for (bs_long i = 0; i <= nu; ++i) second[i * wv + j] = first[j * wu + i];
    for (bs_long i = 0; i <= nu; ++i)
        BSlimcanab1(nv, second + i * wv, va0, va1, vb0, vb1, first + i * wv);
    for (bs_long i = 0; i <= nu; ++i)
        for (bs_long j = 0; j <= nv; ++j) out[j * wu + i] = first[i * wv + j];
}
