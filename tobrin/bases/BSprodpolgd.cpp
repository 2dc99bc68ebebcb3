// Product of two Legendre series: the matrix of coefficient products is
// folded onto its upper triangle (P_i P_j = P_j P_i) and linearised.
#include <utility>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSprodpolgd(bs_long m, bs_long n, const double *p, const double *q, double *out,
                            bs_long *rc) {
    *rc = RC_OK;
    if (m < 0 || n < 0 || !p || !q || !out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSprodpolgd");
    }
    if (m < n) {
        std::swap(m, n);
        std::swap(p, q);
    }
    const bs_long M = m, N = n;
    bs::ScratchArray<double> S((size_t)(N + 1) * (M + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSprodpolgd");
    for (bs_long i = 0; i <= N; ++i)
        for (bs_long j = 0; j <= M; ++j) S[i * (M + 1) + j] = p[j] * q[i];
    for (bs_long i = 0; i < N; ++i)
        for (bs_long j = i + 1; j <= N; ++j) S[i * (M + 1) + j] += S[j * (M + 1) + i];
    BSmtrlgdlgd(M, N, S.data(), out, rc);
    bs::trace(rc, "BSprodpolgd");
}
