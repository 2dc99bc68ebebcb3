// P(u, v) = 0 on a straight line: the segment of the line inside the
// square (u = um + uh t, v = vm + vh t), P composed with it as a Legendre
// series in t through the re-expansion tables of P_k(h t + m), and the
// roots of that series in t.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/bases/leaf_solvers.h"
#include "tobrin/bases/legendre_restriction.h"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSur2pls11(bs_long m, bs_long n, const double *P, const double *Q, double tol,
                           bs_long *count, double *roots, bs_long *rc) {
    *rc = RC_OK;
    if (m < 0 || n < 0 || !P || !Q || !count || !roots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSur2pls11");
    }
    *count = 0;
    const double line[3] = {Q[0], Q[1], Q[2]};
    double seg[4];
    bs_long lc = 0;
    BSequvlin(line, tol, &lc, seg);
    if (lc <= 0) {
        *count = lc;
        return;
    }
    const double um = seg[0], uh = seg[1], vm = seg[2], vh = seg[3];
    if (uh == 0.0 && vh == 0.0) { // the line touches the square at a corner
        double val;
        BShornlgd2(m, n, P, um, vm, &val);
        if (std::fabs(val) < tol) {
            roots[0] = um;
            roots[1] = vm;
            *count = 1;
        }
        return;
    }
    const size_t M = (size_t)m + 1, N = (size_t)n + 1;
    bs::ScratchArray<double> work(N * N + 2 * M * N + M * M + M + N - 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls11");
    double *A = work.data(), *B = A + M * M, *W = B + N * N, *C = W + M * N, *R = C + M * N;
    BStablgdel1(m, uh, um, A);
    BStablgdel1(n, vh, vm, B);
    // W[j][i] = sum_k P[i][k] A[j][k]: P(u(t), v) = sum W[j][i] P_j(t) P_i(v).
    for (size_t j = 0; j < M; ++j)
        for (size_t i = 0; i < N; ++i) {
            double s = 0.0;
            for (size_t k = j; k < M; ++k) s += P[i * M + k] * A[j * M + k];
            W[j * N + i] = s;
        }
    // Coefficient of P_j(t) P_l(t), stored with the smaller-degree index as
    // the row, then folded onto the upper triangle.
    const bool rows_u = m <= n;
    const size_t rows = rows_u ? M : N, cols = rows_u ? N : M;
    for (size_t j = 0; j < M; ++j)
        for (size_t l = 0; l < N; ++l) {
            double s = 0.0;
            for (size_t k = l; k < N; ++k) s += W[j * N + k] * B[l * N + k];
            if (rows_u)
                C[j * cols + l] = s;
            else
                C[l * cols + j] = s;
        }
    for (size_t r = 1; r < rows; ++r)
        for (size_t s = 0; s < r; ++s) C[s * cols + r] += C[r * cols + s];
    BSmtrlgdlgd((bs_long)cols - 1, (bs_long)rows - 1, C, R, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls11");
    bs::ScratchArray<double> t(std::max<size_t>(M + N - 2, 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls11");
    bs_long nt = 0;
    BSfndrtlgd1(m + n, R, tol, &nt, t.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls11");
    if (nt < 0) {
        *count = -1;
        return;
    }
    for (bs_long k = 0; k < nt; ++k) {
        roots[2 * k] = um + uh * t[k];
        roots[2 * k + 1] = vm + vh * t[k];
    }
    *count = nt;
}
