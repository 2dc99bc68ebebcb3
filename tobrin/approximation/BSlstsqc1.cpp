// Least-squares Legendre fit of a plane curve through its end samples with
// prescribed end tangent directions: x and y coefficients and six Lagrange
// multipliers in one bordered system (end values, and derivative x' ty -
// y' tx = 0 at each end), solved by Gaussian elimination.  The end
// derivatives of the basis are P_k'(1) = k (k + 1)/2 and P_k'(-1) =
// (-1)^(k+1) k (k + 1)/2.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_linalg.h"
#include "tobrin/approximation/internal.hpp"
#include "tobrin/approximation/legendre_fitting.h"

// The tangent conditions mix x' and y', so the two coordinates cannot be solved separately as they
// could with end values alone. Only the direction of a tangent counts: scaling it scales its
// equation, whose right-hand side is zero. Its sign and the speed of the fitted curve remain free.
extern "C" void BSlstsqc1(bs_long m, bs_long n, const double *samples, const double *params,
                          const double *tangents, bs_long degree, double *coeffs_out, bs_long *rc) {
    *rc = RC_OK;
    if (n != 2) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSlstsqc1");
    }
    if (m < 1 || degree < 0 || !samples || !params || !tangents || !coeffs_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSlstsqc1");
    }
    // Two sets of d + 1 coefficients and six multipliers make 2d + 8 unknowns. BSgauss takes its
    // counts by address, hence the variable one.
    const bs_long d = degree, s = d + 1, top = 2 * d, size = 2 * d + 8, one = 1;
    const size_t M = (size_t)m;
    bs::ScratchArray<double> work((size_t)(top + 1) * (M + 1) + (size_t)s * (top + 1) +
                                      (size_t)s * s + (size_t)size * size + (size_t)size,
                                  rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSlstsqc1");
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
    // Offsets of the x coefficients, the y coefficients and the multipliers. For d = 3 these start
    // at 0, 4 and 8 in a system of size 14.
    const bs_long bx = 0, by = s, c0 = 2 * s;
    const double tx0 = tangents[0], ty0 = tangents[1], tx1 = tangents[2], ty1 = tangents[3];
    // Writes a constraint entry and its mirror image, so the bordered matrix stays symmetric.
    auto set = [&](bs_long row, bs_long col, double v) {
        A[row * size + col] = v;
        A[col * size + row] = v;
    };
    for (bs_long i = 0; i <= d; ++i) {
        for (bs_long k = 0; k <= d; ++k) {
            A[(bx + i) * size + bx + k] = N[i * s + k];
            A[(by + i) * size + by + k] = N[i * s + k];
        }
        const double at_minus = (i % 2 == 0) ? 1.0 : -1.0;
        // For i = 2 the slopes are 3 at t = 1 and -3 at t = -1; for i = 3 both are 6.
        const double slope1 = 0.5 * i * (i + 1.0), slope0 = -at_minus * slope1;
        set(c0 + 0, bx + i, at_minus);
        set(c0 + 1, bx + i, 1.0);
        set(c0 + 2, by + i, at_minus);
        set(c0 + 3, by + i, 1.0);
        set(c0 + 4, bx + i, -ty0 * slope0);
        set(c0 + 4, by + i, tx0 * slope0);
        set(c0 + 5, bx + i, -ty1 * slope1);
        set(c0 + 5, by + i, tx1 * slope1);
    }
    for (bs_long c = 0; c < 2; ++c) {
        const double *y = samples + c * M;
        for (bs_long k = 0; k <= d; ++k) {
            double sum = 0.0;
            for (size_t j = 0; j < M; ++j) sum += V[k * M + j] * y[j];
            B[c * s + k] = sum;
        }
    }
    // samples holds all x values and then all y values, so the y ends sit at M and 2M - 1. The
    // order must match the constraint rows set above.
    B[c0 + 0] = samples[0];
    B[c0 + 1] = samples[M - 1];
    B[c0 + 2] = samples[M];
    B[c0 + 3] = samples[2 * M - 1];
    B[c0 + 4] = B[c0 + 5] = 0.0;
    BSgauss(rc, &size, &one, A, B);
    // The multipliers behind the first 2s entries are dropped. The copy is made whatever rc says,
    // so callers must check rc before using the coefficients.
    for (bs_long k = 0; k < 2 * s; ++k) coeffs_out[k] = B[k];
    bs::trace(rc, "BSlstsqc1");
}
