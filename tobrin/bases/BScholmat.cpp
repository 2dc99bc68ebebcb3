// Cholesky factorisation A = R^T R, row by row, keeping the factor in both
// triangles while it works and zeroing the lower one at the end.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/linear_algebra.h"

extern "C" void BScholmat(bs_long n, const double *A, double *R, bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || (n > 0 && (!A || !R))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScholmat");
    }
    const size_t N = (size_t)n;
    for (size_t i = 0; i < N; ++i) {
        double s = 0.0;
        for (size_t j = 0; j < i; ++j) s += R[i * N + j] * R[i * N + j];
        const double D = A[i * N + i] - s;
        if (!(D > 0.0)) { // also a NaN pivot
            *rc = RC_INVALID;
            return bs::trace(rc, "BScholmat");
        }
        R[i * N + i] = std::sqrt(D);
        const double r = 1.0 / R[i * N + i];
        for (size_t j = i + 1; j < N; ++j) {
            double t = 0.0;
            for (size_t k = 0; k < i; ++k) t += R[j * N + k] * R[i * N + k];
            const double v = (A[j * N + i] - t) * r;
            R[i * N + j] = v;
            R[j * N + i] = v;
        }
    }
    for (size_t i = 1; i < N; ++i)
        for (size_t j = 0; j < i; ++j) R[i * N + j] = 0.0;
}
