// Eigenvalues (and optionally eigenvectors) of a real symmetric matrix by
// the cyclic Jacobi method with a threshold in the first sweeps and the
// skipping of negligible off-diagonal entries later on.
#include <algorithm>
#include <array>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/linear_algebra.h"

namespace {
// The work area needs N * (N + 2) doubles, so n = 8 uses exactly these 80 on the stack and n = 9,
// with 99, goes to the heap.
constexpr size_t kLocalDoubles = 80;
constexpr int kMaxSweeps = 50;

// With tau = s / (1 + c) this equals g' = c g - s h and h' = s g + c h, written as small
// corrections to the old values to lose less to rounding.
inline void rotate(double &g, double &h, double s, double tau) {
    const double g0 = g, h0 = h;
    g = g0 - s * (h0 + g0 * tau);
    h = h0 + s * (g0 - h0 * tau);
}
} // namespace

extern "C" void BSeigmatvv1(bs_long n, bs_long lda, const double *A, bs_long mode, double *eigval,
                            double *V, bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || (n > 0 && (lda < n || !A || !eigval || (mode == 2 && !V)))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSeigmatvv1");
    }
    if (n == 0) return;
    const size_t N = (size_t)n, need = N * (N + 2);
    std::array<double, kLocalDoubles> local;
    bs::ScratchArray<double> big(need > kLocalDoubles ? need : 0, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSeigmatvv1");
    double *W = need > kLocalDoubles ? big.data() : local.data();
    double *b = W + N * N, *z = b + N;
    const bool vectors = mode == 2;
    double S = 0.0;
    for (size_t i = 0; i < N; ++i) {
        // Only the diagonal and upper triangle of A are read, and A itself stays unchanged because
        // the rotations work on W.
        for (size_t j = i; j < N; ++j) W[i * N + j] = A[i * (size_t)lda + j];
        eigval[i] = b[i] = W[i * N + i];
        z[i] = 0.0;
        S += std::fabs(W[i * N + i]);
        if (vectors)
            for (size_t j = 0; j < N; ++j) V[i * N + j] = i == j ? 1.0 : 0.0;
    }
    // The stopping bound scales with the absolute diagonal sum. For [[0, 1], [1, 0]] it is 0, and
    // the loop still ends after one rotation, which makes the off-diagonal entry exactly 0 and
    // gives 1 and -1.
    const double tol = 10.0 * (double)N * S * std::ldexp(1.0, -52);
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        double off = 0.0;
        for (size_t p = 0; p < N; ++p)
            for (size_t q = p + 1; q < N; ++q) off += std::fabs(W[p * N + q]);
        if (off <= tol) break;
        // The first four sweeps rotate only the larger entries: for n = 3 and off = 9 the
        // threshold is 0.2. Later sweeps take every nonzero entry.
        const double thresh = sweep < 4 ? 0.2 * off / (double)(N * N) : 0.0;
        for (size_t p = 0; p + 1 < N; ++p) {
            for (size_t q = p + 1; q < N; ++q) {
                double &apq = W[p * N + q];
                const double g = 100.0 * std::fabs(apq);
                // When even 100 times the entry changes neither diagonal value in double
                // precision, it is cleared without a rotation.
                if (sweep >= 5 && std::fabs(eigval[p] + g) == std::fabs(eigval[p]) &&
                    std::fabs(eigval[q] + g) == std::fabs(eigval[q])) {
                    apq = 0.0;
                    continue;
                }
                if (!(std::fabs(apq) > thresh)) continue;
                double h = eigval[q] - eigval[p], t;
                // For a huge theta the formula below tends to 1 / (2 theta), which is apq / h;
                // using that directly avoids squaring theta.
                if (std::fabs(h) + g == std::fabs(h)) {
                    t = apq / h;
                } else {
                    const double theta = 0.5 * h / apq;
                    // This is the smaller root of t^2 + 2 theta t - 1 = 0, so |t| <= 1 and the
                    // rotation never exceeds 45 degrees.
                    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                    if (theta < 0.0) t = -t;
                }
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c, tau = s / (1.0 + c);
                h = t * apq;
                z[p] -= h;
                z[q] += h;
                eigval[p] -= h;
                eigval[q] += h;
                apq = 0.0;
                // Three ranges are needed because only the upper triangle is kept: an entry of row
                // or column p or q is reached by whichever index order puts the smaller index
                // first.
                for (size_t j = 0; j < p; ++j) rotate(W[j * N + p], W[j * N + q], s, tau);
                for (size_t j = p + 1; j < q; ++j) rotate(W[p * N + j], W[j * N + q], s, tau);
                for (size_t j = q + 1; j < N; ++j) rotate(W[p * N + j], W[q * N + j], s, tau);
                if (vectors)
                    for (size_t j = 0; j < N; ++j) rotate(V[j * N + p], V[j * N + q], s, tau);
            }
        }
        // b holds the diagonal from the start of the sweep and z the sum of its corrections;
        // rebuilding eigval from them limits the rounding built up by the single updates.
        for (size_t i = 0; i < N; ++i) {
            b[i] += z[i];
            eigval[i] = b[i];
            z[i] = 0.0;
        }
    }
    // Sorts in descending order and moves the columns of V along, so column k stays the
    // eigenvector of eigval[k].
    for (size_t k = 0; k + 1 < N; ++k) {
        size_t best = k;
        for (size_t i = k + 1; i < N; ++i)
            if (eigval[i] >= eigval[best]) best = i;
        if (best == k) continue;
        std::swap(eigval[k], eigval[best]);
        if (vectors)
            for (size_t j = 0; j < N; ++j) std::swap(V[j * N + k], V[j * N + best]);
    }
}
