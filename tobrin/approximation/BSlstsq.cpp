// Free least-squares Legendre fit of parametrised samples: the Gram matrix
// of P_0..P_d at the parameters comes from the 2d + 1 sums of P_k by the
// product recurrence, the normal equations are solved by Cholesky.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/linear_algebra.h"

extern "C" void BSlstsq(bs_long m, bs_long n, const double *samples, const double *params,
                        bs_long degree, double **coeffs_out, bs_long *rc) {
    *rc = RC_OK;
    if (m < 1 || n < 1 || degree < 0 || !samples || !params || !coeffs_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlstsq");
    }
    const bs_long d = degree, s = d + 1, top = 2 * d;
    const size_t M = (size_t)m;
    // Value table, sums, recurrence work, normal matrix, right-hand sides.
    bs::ScratchArray<double> work(
        (size_t)(top + 1) * (M + 1) + (size_t)s * (top + 1) + (size_t)s * s + (size_t)s * n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlstsq");
    double *V = work.data(), *S = V + (size_t)(top + 1) * M, *H = S + top + 1;
    double *N = H + (size_t)s * (top + 1), *R = N + (size_t)s * s;
    bs::legendre_value_table(m, params, top, V);
    for (bs_long k = 0; k <= top; ++k) {
        double sum = 0.0;
        for (size_t j = 0; j < M; ++j) sum += V[k * M + j];
        S[k] = sum;
    }
    bs::legendre_gram(d, S, H, N);
    for (bs_long c = 0; c < n; ++c)
        for (bs_long k = 0; k <= d; ++k) {
            double sum = 0.0;
            for (size_t j = 0; j < M; ++j) sum += V[k * M + j] * samples[c * M + j];
            R[c * s + k] = sum;
        }
    double *out = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)s * n));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSlstsq");
    }
    *coeffs_out = out;
    bs::cholesky_both(s, N, N, rc);
    if (*rc == RC_OK) BScholsol(s, N, n, R, out, rc);
    bs::trace(rc, "BSlstsq");
}
