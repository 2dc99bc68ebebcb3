// Row-wise divisibility of a bivariate power array by a univariate
// polynomial: long division of each row, stopped at the first remainder
// whose absolute sum exceeds the tolerance.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSchkdiveq2(bs_long du, bs_long dv, const double *c, bs_long n, const double *q,
                            double tol, bs_short *flag, double *quot, bs_long *rc) {
    *rc = RC_OK;
    if (du < 0 || dv < 0 || n < 0 || n > du || !c || !q || !flag || !quot) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchkdiveq2");
    }
    *flag = 1;
    bs::ScratchArray<double> rem((size_t)n + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSchkdiveq2");
    for (bs_long i = 0; i <= dv && *flag == 1; ++i) {
        BSdivpolyn(du, c + i * (du + 1), n, q, quot + i * (du - n + 1), rem.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchkdiveq2");
        double s = 0.0;
        for (bs_long k = 0; k < n; ++k) s += std::fabs(rem[k]);
        if (s > tol) *flag = 0;
    }
}
