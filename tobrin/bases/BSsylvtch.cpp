// Sylvester-type matrix of two Chebyshev series: the columns are the
// coefficients of p T_j and q T_j, products by T_i T_j = (T_(i+j) +
// T_|i-j|) / 2.
#include <algorithm>
#include <cstdlib>

#include "tobrin/bases/polynomial_arithmetic.h"

namespace {
void add_product(const double *p, bs_long deg, bs_long j, double *M, bs_long col, bs_long width) {
    for (bs_long i = 0; i <= deg; ++i) {
        const double h = 0.5 * p[i];
        M[(i + j) * width + col] += h;
        M[std::labs((long)(i - j)) * width + col] += h;
    }
}
} // namespace

extern "C" void BSsylvtch(bs_long m, const double *p, bs_long n, const double *q, bs_long k,
                          double *M) {
    if (m < 0 || n < 0 || k < 1 || k > m || k > n || !p || !q || !M) return;
    const bs_long rows = m + n - k + 1, width = m + n - 2 * k + 2;
    std::fill(M, M + (size_t)rows * width, 0.0);
    for (bs_long j = 0; j <= n - k; ++j) add_product(p, m, j, M, j, width);
    for (bs_long j = 0; j <= m - k; ++j) add_product(q, n, j, M, n - k + 1 + j, width);
}
