// Rank-one test of a bivariate array: with s = 1/sqrt(c00) the first row and
// column scaled by s are the factors, and their outer product is compared
// with the array in the 1-norm.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSfactpol2(bs_long du, bs_long dv, const double *c, double tol, bs_long *flag,
                           double *P, double *Q, bs_long *rc) {
    *rc = RC_OK;
    if (du < 0 || dv < 0 || !c || !flag || !P || !Q || !(c[0] > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfactpol2");
    }
    const size_t U = (size_t)du + 1, V = (size_t)dv + 1;
    bs::ScratchArray<double> outer(U * V, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfactpol2");
    const double s = 1.0 / std::sqrt(c[0]);
    for (size_t j = 0; j < U; ++j) P[j] = s * c[j];
    for (size_t i = 0; i < V; ++i) Q[i] = s * c[i * U];
    double err = 0.0;
    for (size_t i = 0; i < V; ++i)
        for (size_t j = 0; j < U; ++j) {
            outer[i * U + j] = Q[i] * P[j];
            err += std::fabs(outer[i * U + j] - c[i * U + j]);
        }
    *flag = err <= tol ? 1 : 0;
}
