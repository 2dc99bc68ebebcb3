// Helpers shared by the routines of this directory.
#include "tobrin/implicit/internal.hpp"

namespace bs {

// ---- resolution of implicit curves ---------------------------------------

void transpose_uv(bs_long du, bs_long dv, const double *in, double *out) {
    for (bs_long j = 0; j <= dv; ++j)
        for (bs_long i = 0; i <= du; ++i) out[i * (dv + 1) + j] = in[j * (du + 1) + i];
}

// P_k(1) = 1 and P_k(-1) = (-1)^k.
void uv_block_end(bs_long n, bs_long code, const double *block, bool at_end, double *u,
                  double *v) {
    const bs_long rows = uv_block_rows(code);
    double val[4] = {0, 0, 0, 0};
    for (bs_long r = 0; r < rows; ++r) {
        double s = 0.0;
        for (bs_long k = 0; k <= n; ++k)
            s += (at_end || k % 2 == 0) ? block[r * (n + 1) + k] : -block[r * (n + 1) + k];
        val[r] = s;
    }
    *u = val[0];
    *v = val[1];
    if (code == 1 || code == 3) *u = val[0] / val[2];
    if (code == 2) *v = val[1] / val[2];
    if (code == 3) *v = val[1] / val[3];
}

} // namespace bs
