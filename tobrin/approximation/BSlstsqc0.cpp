// Least-squares Legendre fit through the first and last sample: the normal
// equations bordered by the two interpolation conditions P_k(-1) = (-1)^k
// and P_k(1) = 1 (Lagrange multipliers), solved by Gaussian elimination.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_linalg.h"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/legendre_fitting.h"

// The ends are tied to t = -1 and t = 1 by position in the sample array, whatever params holds for
// them, so samples must be ordered along the curve. All components share one matrix and differ
// only in their right-hand side.
extern "C" void BSlstsqc0(bs_long m, bs_long n, const double *samples, const double *params,
                          bs_long degree, double *coeffs_out, bs_long *rc) {
    *rc = RC_OK;
    if (m < 1 || n < 1 || degree < 0 || !samples || !params || !coeffs_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlstsqc0");
    }
    // A product P_i P_k reaches degree 2d, which sets top. The system has d + 1 coefficients plus
    // two multipliers; d = 3 gives s = 4, top = 6 and size = 6.
    const bs_long d = degree, s = d + 1, top = 2 * d, size = d + 3;
    const size_t M = (size_t)m;
    bs::ScratchArray<double> work((size_t)(top + 1) * (M + 1) + (size_t)s * (top + 1) +
                                      (size_t)s * s + (size_t)size * size + (size_t)size * n,
                                  rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlstsqc0");
    double *V = work.data(), *S = V + (size_t)(top + 1) * M, *H = S + top + 1;
    double *N = H + (size_t)s * (top + 1), *A = N + (size_t)s * s;
    double *B = A + (size_t)size * size;
    bs::legendre_value_table(m, params, top, V);
    for (bs_long k = 0; k <= top; ++k) {
        double sum = 0.0;
        for (size_t j = 0; j < M; ++j) sum += V[k * M + j];
        S[k] = sum;
    }
    bs::legendre_gram(d, S, H, N);
    for (bs_long i = 0; i < size * size; ++i) A[i] = 0.0;
    for (bs_long i = 0; i <= d; ++i) {
        for (bs_long k = 0; k <= d; ++k) A[i * size + k] = N[i * s + k];
        const double at_minus = (i % 2 == 0) ? 1.0 : -1.0;
        // Each condition is written as both a row and a column, which keeps A symmetric. The
        // corner block between the multipliers stays zero, so A is not positive definite and
        // Cholesky would not apply.
        A[i * size + d + 1] = A[(d + 1) * size + i] = at_minus;
        A[i * size + d + 2] = A[(d + 2) * size + i] = 1.0;
    }
    for (bs_long c = 0; c < n; ++c) {
        const double *y = samples + c * M;
        for (bs_long k = 0; k <= d; ++k) {
            double sum = 0.0;
            for (size_t j = 0; j < M; ++j) sum += V[k * M + j] * y[j];
            // B is stored by equation, with the n components side by side, unlike coeffs_out,
            // which is stored by component. The copy after the solve therefore transposes.
            B[k * n + c] = sum;
        }
        B[(d + 1) * n + c] = y[0];
        B[(d + 2) * n + c] = y[M - 1];
    }
    BSgauss(rc, &size, &n, A, B);
    // The solution block is copied out whatever the solver reported.
    for (bs_long c = 0; c < n; ++c)
        for (bs_long k = 0; k <= d; ++k) coeffs_out[c * s + k] = B[k * n + c];
    bs::trace(rc, "BSlstsqc0");
}
