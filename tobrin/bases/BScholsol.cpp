// Solution of R^T R x = b by a forward substitution with R^T (the lower
// triangle of F) and a backward substitution with R (its upper triangle).
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/linear_algebra.h"

extern "C" void BScholsol(bs_long n, const double *F, bs_long m, const double *B, double *X,
                          bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || m < 0 || (n > 0 && m > 0 && (!F || !B || !X))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScholsol");
    }
    const size_t N = (size_t)n;
    bs::ScratchArray<double> y(N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScholsol");
    for (size_t v = 0; v < (size_t)m; ++v) {
        const double *b = B + v * N;
        double *x = X + v * N;
        for (size_t j = 0; j < N; ++j) {
            double s = b[j];
            for (size_t k = 0; k < j; ++k) s -= F[j * N + k] * y[k];
            y[j] = s / F[j * N + j];
        }
        for (size_t j = N; j-- > 0;) {
            double s = y[j];
            for (size_t k = j + 1; k < N; ++k) s -= F[j * N + k] * x[k];
            x[j] = s / F[j * N + j];
        }
    }
}
