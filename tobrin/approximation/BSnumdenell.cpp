// Rational Legendre fit with known poles: the denominator is the product
// of the linear (real roots) or quadratic (conjugate pairs) factors,
// normalised to mean 1 over [-1, 1]; every numerator row is the Gauss
// projection of the samples multiplied by the denominator at the nodes.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/polynomial_arithmetic.h"

// D holds the denominator as ascending power coefficients for evaluation at the nodes, while
// den_out receives the same polynomial in the Legendre basis. Samples and numerators are stored by
// component: n_comp rows of n_nodes samples give n_comp rows of num_degree + 1 coefficients. The
// status is tested between stages, so a failure stops the work but may leave den_out or earlier
// numerator rows written.
extern "C" void BSnumdenell(bs_long n_nodes, bs_long num_degree, bs_long den_degree,
                            const double *root_re, const double *root_im, bs_long n_comp,
                            const double *samples, double *num_out, double *den_out, bs_long *rc) {
    *rc = RC_OK;
    if (n_nodes < 1 || num_degree < 0 || den_degree < 0 || n_comp < 1 || !samples || !num_out ||
        !den_out || (den_degree > 0 && (!root_re || !root_im))) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSnumdenell");
    }
    // Roots must be all real or all complex. With den_degree 0 the count is 0, the quadratic loop
    // runs no step and D stays the constant 1.
    bs_long real = 0;
    for (bs_long k = 0; k < den_degree; ++k)
        if (root_im[k] == 0.0) ++real;
    if (real != 0 && real != den_degree) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSnumdenell");
    }
    if (den_degree > 0 && real == 0) {
        bool paired = den_degree % 2 == 0;
        // Conjugates must be neighbours and match exactly, because the quadratic below is built
        // from the first root of each pair alone.
        for (bs_long k = 0; paired && k + 1 < den_degree; k += 2)
            paired = root_re[k] == root_re[k + 1] && root_im[k] == -root_im[k + 1];
        if (!paired) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSnumdenell");
        }
    }
    bs::ScratchArray<double> work((size_t)den_degree + 1 + (size_t)n_comp * n_nodes, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnumdenell");
    double *D = work.data(), *prod = D + den_degree + 1;
    D[0] = 1.0;
    bs_long dcur = 0;
    if (real == 0) {
        for (bs_long k = 0; k + 1 < den_degree && *rc == RC_OK; k += 2, dcur += 2) {
            const double a = root_re[k], b = root_im[k];
            // The pair a + ib, a - ib gives t^2 - 2at + (a^2 + b^2), lowest power first: 2 + i and
            // 2 - i give {5, -4, 1}.
            const double q[3] = {a * a + b * b, -2.0 * a, 1.0};
            BSpolymult(D, dcur, q, 2, D, rc);
        }
    } else {
        for (bs_long k = 0; k < den_degree && *rc == RC_OK; ++k, ++dcur) {
            const double q[2] = {-root_re[k], 1.0};
            BSpolymult(D, dcur, q, 1, D, rc);
        }
    }
    if (*rc == RC_OK) BScantlgd(den_degree, D, den_out, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnumdenell");
    // Every Legendre polynomial above degree 0 integrates to zero over [-1, 1], so coefficient 0
    // is the mean.
    const double d0 = den_out[0];
    if (d0 == 0.0) {
        *rc = RC_INVALID; // a denominator of zero mean cannot be normalised
        return bs::trace(rc, "BSnumdenell");
    }
    const double scale = 1.0 / d0;
    den_out[0] = 1.0;
    for (bs_long k = 1; k <= den_degree; ++k) den_out[k] *= scale;
    // The power form takes the same factor; otherwise the numerators would be fitted to a
    // denominator that differs from den_out by d0.
    for (bs_long k = 0; k <= den_degree; ++k) D[k] *= scale;
    const double *x = nullptr;
    BSextrtlgd(n_nodes, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSnumdenell");
    for (bs_long i = 0; i < n_nodes; ++i) {
        double dv = 0.0;
        BShorncan(den_degree, D, x[i], &dv);
        for (bs_long r = 0; r < n_comp; ++r) prod[r * n_nodes + i] = samples[r * n_nodes + i] * dv;
    }
    for (bs_long r = 0; r < n_comp && *rc == RC_OK; ++r)
        BShifit(n_nodes, num_degree, prod + r * n_nodes, num_out + r * (num_degree + 1), rc);
    bs::trace(rc, "BSnumdenell");
}
