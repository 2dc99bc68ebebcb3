// Gaussian elimination with partial pivoting on a copy of the matrix; the
// right-hand sides are eliminated alongside and solved by back substitution.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_linalg.h"

namespace {
// Solves dense row-major linear systems and transposes matrices. BSgauss copies A and B into one
// work block, reduces the copy of A to upper triangular form while applying the same steps to B,
// then substitutes backwards. The caller's B is overwritten only after the last pivot has passed.
// BStrans_mat writes straight to its target unless both pointers are equal.
constexpr size_t kLocalDoubles = 512;
}

extern "C" {

bs_short BSgauss(bs_long *rc, const bs_long *n_in, const bs_long *nrhs_in, double *A, double *B) {
    if (!rc) return FALSE;
    if (!n_in || !nrhs_in || !A || *n_in < 1 || *nrhs_in < 0 || (*nrhs_in > 0 && !B)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const size_t n = (size_t)*n_in, m = (size_t)*nrhs_in;
    const size_t need = n * n + n * m;
    bs_long scratch_rc = RC_OK;
    bs::LocalOrScratch<double, kLocalDoubles> work(need, &scratch_rc);
    if (scratch_rc != RC_OK) {
        *rc = scratch_rc;
        return FALSE;
    }
    double *a = work.data();
    double *b = a + n * n;
    std::memcpy(a, A, n * n * sizeof(double));
    if (m > 0) std::memcpy(b, B, n * m * sizeof(double));

    double norm = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double row = 0.0;
        for (size_t j = 0; j < n; ++j) row += std::fabs(a[i * n + j]);
        if (!std::isfinite(row)) {
            *rc = RC_INVALID;
            return FALSE;
        }
        norm = std::max(norm, row);
    }
    // The threshold scales with the matrix: for n = 2 and a largest row sum of 10, a pivot must
    // exceed 20 * DBL_EPSILON. A zero matrix gives tiny = 0, and its zero pivot still fails the
    // strict comparison.
    const double tiny = (double)n * DBL_EPSILON * norm;
    for (size_t k = 0; k < n; ++k) {
        size_t p = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
        const double piv = a[p * n + k];
        if (!(std::fabs(piv) > tiny)) { // also catches NaN
            *rc = RC_SINGULAR;
            return FALSE;
        }
        if (p != k) {
            // Columns left of k are not swapped because no later step reads them, which is also
            // why the eliminated entries are never set to zero.
            for (size_t j = k; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
            for (size_t c = 0; c < m; ++c) std::swap(b[k * m + c], b[p * m + c]);
        }
        for (size_t i = k + 1; i < n; ++i) {
            const double f = a[i * n + k] / piv;
            if (f == 0.0) continue;
            for (size_t j = k + 1; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
            for (size_t c = 0; c < m; ++c) b[i * m + c] -= f * b[k * m + c];
        }
    }
    // The test comes before the decrement, so the unsigned index visits n - 1 down to 0. Row k
    // needs the solutions of the rows below it, which b already holds.
    for (size_t k = n; k-- > 0;) {
        for (size_t c = 0; c < m; ++c) {
            double s = b[k * m + c];
            for (size_t j = k + 1; j < n; ++j) s -= a[k * n + j] * b[j * m + c];
            b[k * m + c] = s / a[k * n + k];
        }
    }
    if (m > 0) std::memcpy(B, b, n * m * sizeof(double));
    return TRUE;
}

} // extern "C"

extern "C" void BStrans_mat(bs_long rows, bs_long cols, const double *in, double *out,
                            bs_long *rc) {
    if (!rc) return;
    if (rows < 0 || cols < 0 || !in || !out) {
        *rc = RC_INVALID;
        return;
    }
    const size_t n = (size_t)rows * (size_t)cols;
    bs::ScratchArray<double> copy(in == out ? n : 0, rc);
    if (*rc != RC_OK) return;
    const double *src = in;
    if (in == out) {
        std::copy(in, in + n, copy.data());
        src = copy.data();
    }
    // For 2 x 3 input, the entry at i = 0, j = 2 moves from in[2] to out[2 * 2 + 0] = out[4].
    for (bs_long i = 0; i < rows; ++i)
        for (bs_long j = 0; j < cols; ++j) out[(size_t)j * rows + i] = src[(size_t)i * cols + j];
}
