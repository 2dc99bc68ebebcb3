// Least-squares tensor Legendre surface through scattered samples.  The
// normal matrix entries sum P_p(u) P_a(u) P_q(v) P_b(v) over the samples;
// they come from the (2du + 1)(2dv + 1) mixed moments of P_a(u) P_b(v) by
// the Legendre product recurrence, first on the u index, then on the v
// index.  Cholesky factorisation, then forward and back substitution.
#include <algorithm>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/legendre_fitting.h"
#include "tobrin/bases/linear_algebra.h"

// Coefficients are numbered q * wu + p, with the u index running fastest, in R, N and coeffs_out
// alike. Fewer samples than the K = (du + 1)(dv + 1) coefficients leave the normal matrix
// singular.
extern "C" void BSlstsqsur(bs_long m, bs_long n, const double *samples, const double *uv,
                           bs_long du, bs_long dv, double *coeffs_out, bs_long *rc) {
    *rc = RC_OK;
    if (m < 1 || n < 1 || du < 0 || dv < 0 || !samples || !uv || !coeffs_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlstsqsur");
    }
    const size_t M = (size_t)m, tu = 2 * (size_t)du + 1, tv = 2 * (size_t)dv + 1;
    const size_t wu = (size_t)du + 1, wv = (size_t)dv + 1, K = wu * wv;
    // T and U are sized for full index ranges although only part of each is filled. For du = 2 and
    // dv = 1 they hold 3*3*5 = 45 and 2*3*3*3 = 54 values.
    const size_t sz_T = wu * tv * tu, sz_U = wv * wu * tv * wu;
    bs::ScratchArray<double> work((tu + tv + 1) * M + tu * tv + sz_T + sz_U + K * K +
                                      (size_t)n * K + K + std::max(tu, tv) * std::max(wu, wv) +
                                      std::max(tu, tv),
                                  rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlstsqsur");
    double *Pu = work.data(), *Pv = Pu + tu * M, *t = Pv + tv * M;
    double *Mm = t + M, *T = Mm + tu * tv, *U = T + sz_T, *N = U + sz_U, *R = N + K * K;
    double *y = R + (size_t)n * K, *H = y + K, *line = H + std::max(tu, tv) * std::max(wu, wv);
    // uv is interleaved, while the value table takes a contiguous array. The buffer t is reused
    // for v and then for weighted samples, so each table must be built before t is overwritten.
    for (size_t j = 0; j < M; ++j) t[j] = uv[2 * j];
    bs::legendre_value_table(m, t, (bs_long)tu - 1, Pu);
    for (size_t j = 0; j < M; ++j) t[j] = uv[2 * j + 1];
    bs::legendre_value_table(m, t, (bs_long)tv - 1, Pv);
    // Right-hand sides.
    for (bs_long c = 0; c < n; ++c)
        for (size_t q = 0; q < wv; ++q) {
            // The sample times P_q(v) is formed once per q and reused for every p.
            for (size_t j = 0; j < M; ++j) t[j] = samples[c * M + j] * Pv[q * M + j];
            for (size_t p = 0; p < wu; ++p) {
                double s = 0.0;
                for (size_t j = 0; j < M; ++j) s += t[j] * Pu[p * M + j];
                R[c * K + q * wu + p] = s;
            }
        }
    // Mixed moments Mm[b][a].
    for (size_t b = 0; b < tv; ++b)
        for (size_t a = 0; a < tu; ++a) {
            // With du = dv = 3 there are 49 moments against 256 matrix entries, so the samples are
            // summed far less often than by filling N directly.
            double s = 0.0;
            for (size_t j = 0; j < M; ++j) s += Pu[a * M + j] * Pv[b * M + j];
            Mm[b * tu + a] = s;
        }
    // u products: T[p][b][a] for a = p .. 2du - p.
    for (size_t b = 0; b < tv; ++b) {
        // P_p P_a involves moments up to degree a + p, so entries beyond 2du are not available.
        // For du = 2 and p = 1 only a = 1 to 3 is copied.
        bs::legendre_product_table(du, (bs_long)tu - 1, Mm + b * tu, H);
        for (size_t p = 0; p < wu; ++p)
            for (size_t a = p; a + p < tu; ++a) T[(p * tv + b) * tu + a] = H[p * tu + a];
    }
    // v products: U[q][p][b][a] for a = p .. du, b = q .. 2dv - q.
    for (size_t p = 0; p < wu; ++p)
        for (size_t a = p; a < wu; ++a) {
            // Here a and p are both at most du, so a + p stays within the part of T filled above.
            for (size_t b = 0; b < tv; ++b) line[b] = T[(p * tv + b) * tu + a];
            bs::legendre_product_table(dv, (bs_long)tv - 1, line, H);
            for (size_t q = 0; q < wv; ++q)
                for (size_t b = q; b + q < tv; ++b)
                    U[((q * wu + p) * tv + b) * wu + a] = H[q * tv + b];
        }
    for (size_t q = 0; q < wv; ++q)
        for (size_t p = 0; p < wu; ++p)
            for (size_t b = 0; b < wv; ++b)
                for (size_t a = 0; a < wu; ++a) {
                    // Only p <= a and q <= b were stored. Swapping the u pair or the v pair leaves
                    // the product unchanged, so ordering each pair finds every entry: q = 1, b = 0
                    // reads q0 = 0, b0 = 1.
                    const size_t q0 = std::min(q, b), b0 = std::max(q, b);
                    const size_t p0 = std::min(p, a), a0 = std::max(p, a);
                    N[(q * wu + p) * K + b * wu + a] = U[((q0 * wu + p0) * tv + b0) * wu + a0];
                }
    // The factor replaces N in place. The substitutions below read it on both sides of the
    // diagonal, so both triangles must be filled.
    bs::cholesky_both((bs_long)K, N, N, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlstsqsur");
    for (bs_long c = 0; c < n; ++c) {
        const double *r = R + c * K;
        double *x = coeffs_out + c * K;
        // Forward substitution with the lower triangle; y[i] needs all earlier y.
        for (size_t i = 0; i < K; ++i) {
            double s = r[i];
            for (size_t k = 0; k < i; ++k) s -= N[i * K + k] * y[k];
            y[i] = s / N[i * K + i];
        }
        // Back substitution runs downwards. The test-then-decrement form lets the unsigned index
        // reach 0 and stop without wrapping inside the loop.
        for (size_t i = K; i-- > 0;) {
            double s = y[i];
            for (size_t k = i + 1; k < K; ++k) s -= N[i * K + k] * x[k];
            x[i] = s / N[i * K + i];
        }
    }
}
