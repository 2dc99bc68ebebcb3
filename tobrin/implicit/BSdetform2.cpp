// Mixed product A . (B x d) of two vector-valued power-basis tensor
// polynomials: the cross product with d coefficient by coefficient, then
// the three scalar products by coefficient convolution.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/silhouette_equations.h"

// Crosses B with d into scratch, then adds the three component products into F. A, B and F store
// the first index fastest, and the components of A and B follow one another as whole blocks.
extern "C" void BSdetform2(bs_long a1, bs_long b1, const double *A, bs_long a2, bs_long b2,
                           const double *B, const double *d, double *F, bs_long *rc) {
    *rc = RC_OK;
    if (!A || !B || !d || !F || a1 < 0 || b1 < 0 || a2 < 0 || b2 < 0 || !bs::finite3(d)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdetform2");
    }
    const size_t na = static_cast<size_t>(a1 + 1) * (b1 + 1);
    const size_t nb = static_cast<size_t>(a2 + 1) * (b2 + 1);
    bs::ScratchArray<double> cross(3 * nb, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdetform2");
    double *C = cross.data();
    const double *Bx = B, *By = B + nb, *Bz = B + 2 * nb;
    for (size_t p = 0; p < nb; ++p) {
        C[p] = By[p] * d[2] - Bz[p] * d[1];
        C[nb + p] = Bz[p] * d[0] - Bx[p] * d[2];
        C[2 * nb + p] = Bx[p] * d[1] - By[p] * d[0];
    }
    // Row length of F: a1 = 2 and a2 = 1 give s = 4, so i = 2, j = 1 times k = 1, l = 0 lands in
    // F[7].
    const bs_long s = a1 + a2 + 1;
    // The sums below accumulate over all three components, so F must start at zero; A is still
    // read afterwards and must not overlap F.
    std::memset(F, 0, static_cast<size_t>(s) * (b1 + b2 + 1) * sizeof(double));
    for (int c = 0; c < 3; ++c) {
        const double *Ac = A + c * na, *Cc = C + c * nb;
        for (bs_long j = 0; j <= b1; ++j)
            for (bs_long i = 0; i <= a1; ++i) {
                const double a = Ac[j * (a1 + 1) + i];
                if (a == 0.0) continue;
                for (bs_long l = 0; l <= b2; ++l)
                    for (bs_long k = 0; k <= a2; ++k)
                        F[(j + l) * s + i + k] += a * Cc[l * (a2 + 1) + k];
            }
    }
}
