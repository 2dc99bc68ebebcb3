// Arc length of a rational polynomial curve on [-1, 1]: |(C/w)'| =
// |C' w - C w'| / w^2, with the squared numerator and the weight split into
// even and odd parts in t^2, integrated by 80-point Gauss.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/quadrature.h"

// Integrates the speed of a rational curve whose ndim coordinate rows and, last, one weight row
// each hold d + 1 coefficients, constant term first. The derivatives feed the numerators, whose
// squares are summed over the coordinates into E and O; one evaluation of each part then serves
// both nodes of a pair. All work arrays are carved from one scratch block, so its size must match
// the pointer offsets.
extern "C" void BSarclencar(bs_long d, bs_long ndim, const double *can, double *length,
                            bs_long *rc) {
    *rc = RC_OK;
    constexpr bs_long kNodes = 80, kHalf = 40;
    if (d < 0 || ndim < 1 || !can || !length) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSarclencar");
    }
    // A constant curve has no length, and leaving here keeps D >= 1, without which the unsigned 2
    // * D - 1 below would wrap.
    if (d == 0) {
        *length = 0.0;
        return;
    }
    const size_t D = (size_t)d, L = D + 1, nd = (size_t)ndim;
    const size_t ne = D / 2 + 1, no = (D + 1) / 2; // even and odd weight parts
    // Derivatives (ndim + 1 rows of D), numerators (ndim rows of 2D), E, O,
    // the weight parts and the 80 integrand values.
    const size_t need = (nd + 1) * D + nd * 2 * D + 2 * D + (2 * D - 1) + ne + no + kNodes;
    bs::ScratchArray<double> block(need, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarclencar");
    double *der = block.data(), *num = der + (nd + 1) * D, *E = num + nd * 2 * D;
    double *O = E + 2 * D, *We = O + (2 * D - 1), *Wo = We + ne, *g = Wo + no;
    const double *w = can + nd * L;
    for (size_t r = 0; r <= nd; ++r)
        for (size_t k = 0; k < D; ++k) der[r * D + k] = (k + 1.0) * can[r * L + k + 1];
    const double *dw = der + nd * D;
    std::fill(num, num + nd * 2 * D, 0.0);
    for (size_t r = 0; r < nd; ++r) {
        double *N = num + r * 2 * D;
        const double *Dr = der + r * D, *Cr = can + r * L;
        for (size_t s = 0; s < D; ++s)
            for (size_t k = 0; k < L; ++k) N[s + k] += Dr[s] * w[k];
        for (size_t k = 0; k < D; ++k)
            for (size_t s = 0; s < L; ++s) N[s + k] -= dw[k] * Cr[s];
    }
    std::fill(E, E + 2 * D, 0.0);
    std::fill(O, O + (2 * D - 1), 0.0);
    for (size_t r = 0; r < nd; ++r) {
        const double *N = num + r * 2 * D;
        // N has 2 D coefficients, so s runs up to 4 D - 2: for D = 2 the even sums 0, 2, 4, 6 fill
        // E[0..3] and the odd sums 1, 3, 5 fill O[0..2].
        for (size_t j = 0; j < 2 * D; ++j)
            for (size_t k = 0; k < 2 * D; ++k) {
                const size_t s = j + k;
                if (s % 2 == 0)
                    E[s / 2] += N[j] * N[k];
                else
                    O[(s - 1) / 2] += N[j] * N[k];
            }
    }
    for (size_t k = 0; k < ne; ++k) We[k] = w[2 * k];
    for (size_t k = 0; k < no; ++k) Wo[k] = w[2 * k + 1];
    const double *x = nullptr;
    BSextrtlgd(kNodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSarclencar");
    for (bs_long i = 0; i < kHalf; ++i) {
        const double xi = x[kHalf + i], x2 = xi * xi;
        double P, Q, we, wo;
        BShorncan((bs_long)(2 * D - 1), E, x2, &P);
        BShorncan((bs_long)(2 * D - 2), O, x2, &Q);
        BShorncan((bs_long)ne - 1, We, x2, &we);
        BShorncan((bs_long)no - 1, Wo, x2, &wo);
        const double wp = we + xi * wo, wm = we - xi * wo;
        // Rounding can push a vanishing radicand slightly below zero, where sqrt would give NaN,
        // hence the max. The two values go to mirrored places, 40 + i and 39 - i, to keep g in
        // node order.
        g[kHalf + i] = std::sqrt(std::max(0.0, P + xi * Q)) / (wp * wp);
        g[kHalf - 1 - i] = std::sqrt(std::max(0.0, P - xi * Q)) / (wm * wm);
    }
    BSintegval(kNodes, g, length, rc);
    bs::trace(rc, "BSarclencar");
}
