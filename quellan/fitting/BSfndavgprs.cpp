// Common parametrisation of point sequences: for each index j the
// chord-length parameters of the j-th points of all sequences, averaged
// over the indices.
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_lsqfit.h"
#include "quellan/fitting/curve_fits.h"
#include "quellan/fitting/internal.hpp"

namespace {
// Computes one parameter for each of n positions by running a separate parametrisation across the
// sequences for every index j and taking the mean. Each run gathers its points into a packed
// buffer, and its result t is added to params, which serves as the accumulator until the final
// division.
constexpr size_t kLocal = 300;
}

extern "C" void BSfndavgprs(bs_long n, bs_long num_idx, const double *const *seqs,
                            const double *const *weights, bs_long stride, bs_long dim,
                            double *params, bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || num_idx < 1 || !seqs || !params || dim < 1 || dim > 3 || stride < dim) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfndavgprs");
    }
    for (bs_long i = 0; i < n; ++i)
        if (!seqs[i] || (weights && !weights[i])) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSfndavgprs");
        }
    bs::fit::LocalOrScratch<double, kLocal> pts((size_t)n * dim, rc);
    bs::fit::LocalOrScratch<double, kLocal> w((size_t)n, rc), t((size_t)n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfndavgprs");
    for (bs_long i = 0; i < n; ++i) params[i] = 0.0;
    for (bs_long j = 0; j < num_idx; ++j) {
        for (bs_long i = 0; i < n; ++i) {
            // Packing drops the gap between stride and dim, so the call below can pass dim as the
            // point spacing.
            for (bs_long c = 0; c < dim; ++c) pts[i * dim + c] = seqs[i][stride * j + c];
            if (weights) w[i] = weights[i][j];
        }
        double aux = 0.0;
        BSavgprsfft(1, n, pts.data(), weights ? w.data() : nullptr, dim, dim, 3, &aux, t.data(),
                    rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSfndavgprs");
        for (bs_long i = 0; i < n; ++i) params[i] += t[i];
    }
    params[0] = 0.0;
    // With num_idx = 2 and values 0.3 and 0.5, the sum 0.8 becomes 0.4. Entry 0 is already fixed
    // at zero.
    for (bs_long i = 1; i < n; ++i) params[i] /= num_idx;
}
