// Linearisation of sum_{i <= j} A[i][j] P_i P_j into one Legendre series:
// rows are lowered one at a time with c P_c = (2c - 1) x P_(c-1) - (c - 1)
// P_(c-2) and x P_j = alpha_j P_(j+1) + beta_j P_(j-1), until only row 0
// (products P_0 P_j = P_j) remains.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSmtrlgdlgd(bs_long m, bs_long n, const double *A, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || m < n || !A || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSmtrlgdlgd");
    }
    const size_t S = (size_t)(m + n + 1);
    double *W = static_cast<double *>(BSdbgalloc((S * S + 4 * (size_t)m) * sizeof(double)));
    if (!W) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSmtrlgdlgd");
    }
    double *alpha = W + S * S, *beta = alpha + 2 * m;
    std::fill(W, W + S * S, 0.0);
    for (bs_long i = 0; i <= n; ++i)
        for (bs_long j = i; j <= m; ++j) W[i * S + j] = A[i * (m + 1) + j];
    for (bs_long j = 0; j < 2 * m; ++j) {
        alpha[j] = (j + 1.0) / (2.0 * j + 1.0);
        beta[j] = j / (2.0 * j + 1.0);
    }
    for (bs_long c = n; c >= 2; --c) {
        for (bs_long j = c; j <= m + n - c; ++j) {
            const double d = W[c * S + j];
            const double e = d * (2.0 * c - 1.0) / c;
            W[(c - 1) * S + j + 1] += e * alpha[j];
            W[(c - 1) * S + j - 1] += e * beta[j];
            W[(c - 2) * S + j] += d * (1.0 - c) / c;
        }
    }
    if (n >= 1) {
        for (bs_long j = 1; j <= m + n - 1; ++j) {
            const double d = W[S + j];
            W[j + 1] += alpha[j] * d;
            W[j - 1] += beta[j] * d;
        }
    }
    for (size_t j = 0; j < S; ++j) out[j] = W[j];
    BSdbgfree(W);
}
