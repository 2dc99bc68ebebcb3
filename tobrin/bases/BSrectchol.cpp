// Triangular factor of a rectangular matrix: column-major copy, Householder
// QR with every column free for pivoting, and the upper triangle kept.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/linear_algebra.h"

extern "C" void BSrectchol(bs_long m, bs_long n, const double *A, double *R, bs_long *jpvt,
                           bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || m < n || (n > 0 && (!A || !R || !jpvt))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrectchol");
    }
    if (n == 0) return;
    const size_t M = (size_t)m, N = (size_t)n;
    bs::ScratchArray<double> block(N + M * N + N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSrectchol");
    double *x = block.data(), *qraux = x + M * N, *work = qraux + N;
    for (size_t i = 0; i < M; ++i)
        for (size_t j = 0; j < N; ++j) x[i + j * M] = A[i * N + j];
    for (size_t j = 0; j < N; ++j) jpvt[j] = 0;
    BSqrdc(x, m, m, n, qraux, jpvt, work, 1);
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) R[i * N + j] = j < i ? 0.0 : x[i + j * M];
}
