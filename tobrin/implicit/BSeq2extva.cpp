// F(u, v) at a fixed v as a Legendre series in u: the array is transposed
// (v index fastest) and evaluated row by row at v.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/implicit_resolution.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BSeq2extva(bs_long du, bs_long dv, const double *F, double v, double *out,
                           bs_long *rc) {
    *rc = RC_OK;
    if (!F || !out || du < 0 || dv < 0) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSeq2extva");
    }
    bs::ScratchArray<double> t((size_t)(du + 1) * (size_t)(dv + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeq2extva");
    bs::transpose_uv(du, dv, F, t.data());
    BSeq2extua(dv, du, t.data(), v, out);
}
