// Legendre series to power coefficients, both parity-split: each power
// coefficient is the table-weighted sum of the Legendre coefficients of its
// parity (the coefficients of t^m in P_n for n >= m).
#include "outside/varsell/vs_bases.h"
#include "tobrin/bases/basis_passes.hpp"
#include "tobrin/bases/power_bezier_legendre.h"

namespace {
constexpr int row_start(bs_long i) { return (int)(32 * i - i * (i - 1) / 2); }
constexpr int kOddTriangle = 528;
} // namespace

extern "C" void BSlgdtcanp(bs_long d, const double *lgd_split, double *can_split) {
    if (d < 0 || d > bs::kMaxLegendreDegree || !lgd_split || !can_split) return;
    if (d == 0) {
        can_split[0] = lgd_split[0];
        return;
    }
    const bs_long top_even = d / 2, top_odd = (d - 1) / 2;
    const double *e = lgd_split, *o = lgd_split + top_even + 1;
    double out[64];
    for (bs_long i = 0; i <= top_even; ++i) {
        double s = 0.0;
        for (bs_long j = i; j <= top_even; ++j) s += BSlgd_to_can[row_start(i) + j - i] * e[j];
        out[i] = s;
    }
    for (bs_long i = 0; i <= top_odd; ++i) {
        double s = 0.0;
        for (bs_long j = i; j <= top_odd; ++j)
            s += BSlgd_to_can[kOddTriangle + row_start(i) + j - i] * o[j];
        out[top_even + 1 + i] = s;
    }
    for (bs_long k = 0; k <= d; ++k) can_split[k] = out[k];
}
