// F(u, v) at a fixed u as a Legendre series in v: each row j of the
// legendre2_array (the coefficients of P_j(v)) summed by Clenshaw at u.
#include "outside/varsell/vs_series.h"
#include "tobrin/implicit/implicit_resolution.h"

extern "C" bs_long BSeq2extua(bs_long du, bs_long dv, const double *F, double u, double *out) {
    if (!F || !out || du < 0 || dv < 0) return 0;
    for (bs_long j = 0; j <= dv; ++j) BShornlgd(du, F + j * (du + 1), u, &out[j]);
    return 0;
}
