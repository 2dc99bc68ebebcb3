// Tensor Legendre fit of samples on a Gauss-Legendre grid: every sample row
// (u direction) is fitted to degree du, the coefficient table is
// transposed, and every column of equal u index is fitted to degree dv.
// Both steps are the one-dimensional Gauss projection of BShifit, so data of
// a polynomial of degrees (du, dv) is reproduced exactly.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "tobrin/approximation/surface_approximation.h"

extern "C" void BSitpptssf1(bs_long ndim, bs_long nu, bs_long nv, bs_long du, bs_long dv,
                            const double samples[], double coef[], bs_long *rc) {
    *rc = RC_OK;
    if (ndim < 1 || du < 0 || dv < 0 || nu <= du || nv <= dv || !samples || !coef) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSitpptssf1");
    }
    const size_t wu = (size_t)du + 1, wv = (size_t)dv + 1;
    // Row table (nv rows of du + 1), its transpose, and one column fit.
    bs::ScratchArray<double> work(wu * wv + 2 * (size_t)nv * wu, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSitpptssf1");
    double *rows = work.data();
    double *cols = rows + (size_t)nv * wu;
    double *fit = cols + (size_t)nv * wu;
    for (bs_long c = 0; c < ndim && *rc == RC_OK; ++c) {
        const double *s = samples + (size_t)c * nu * nv;
        for (bs_long j = 0; j < nv && *rc == RC_OK; ++j)
            BShifit(nu, du, s + (size_t)j * nu, rows + (size_t)j * wu, rc);
        if (*rc != RC_OK) break;
        for (bs_long j = 0; j < nv; ++j)
            for (size_t l = 0; l < wu; ++l) cols[l * nv + j] = rows[(size_t)j * wu + l];
        double *out = coef + (size_t)c * wu * wv;
        for (size_t l = 0; l < wu && *rc == RC_OK; ++l) {
            BShifit(nv, dv, cols + l * nv, fit, rc);
            for (size_t m = 0; m < wv; ++m) out[m * wu + l] = fit[m];
        }
    }
    bs::trace(rc, "BSitpptssf1");
}
