// Skinning step for Legendre curves of different degrees: each curve's
// rows, padded with zeros to the largest degree, form one point; a Legendre
// curve fitted through the points with parameter correction gives the
// cross direction of a tensor Legendre surface.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/legendre_fitting.h"

namespace {
constexpr size_t kResultRows = 25; // room per component of the result
}

extern "C" void BSfitsfcvlg(bs_long num_curves, const bs_long *degrees, bs_long n,
                            const double *coeffs, double tol, bs_long start_degree, bs_long passes,
                            bs_long mode, bs_long *dmax, bs_long *cross_degree, double **result,
                            bs_long *rc) {
    *rc = RC_OK;
    if (num_curves < 2 || n < 1 || !degrees || !coeffs || !dmax || !cross_degree || !result) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfitsfcvlg");
    }
    bs_long dm = 0;
    for (bs_long k = 0; k < num_curves; ++k) {
        if (degrees[k] < 0) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSfitsfcvlg");
        }
        dm = std::max(dm, degrees[k]);
    }
    const size_t w = (size_t)dm + 1, dim = w * n, K = (size_t)num_curves;
    bs::ScratchArray<double> pts(dim * K, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfitsfcvlg");
    std::fill(pts.data(), pts.data() + dim * K, 0.0);
    const double *src = coeffs;
    for (size_t k = 0; k < K; ++k) {
        const size_t wk = (size_t)degrees[k] + 1;
        for (bs_long c = 0; c < n; ++c)
            for (size_t j = 0; j < wk; ++j) pts[(c * w + j) * K + k] = src[c * wk + j];
        src += wk * n;
    }
    double *out = static_cast<double *>(BSdbgalloc(sizeof(double) * kResultRows * dim));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSfitsfcvlg");
    }
    *result = out;
    BSfitmas(num_curves, (bs_long)dim, pts.data(), start_degree, passes, mode, tol, cross_degree,
             out, rc);
    if (*rc == RC_OK) *dmax = dm;
    bs::trace(rc, "BSfitsfcvlg");
}
