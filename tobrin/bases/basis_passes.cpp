// One-direction passes of the power, Bezier and Legendre conversions.
#include "tobrin/bases/basis_passes.hpp"

namespace bs {

// Sizes patches and converts rows of coefficients in one direction; parity_pass writes its result
// transposed, so a second pass can treat the other direction.
size_t patch_doubles(bs_long du, bs_long dv) {
    if (du < 0 || dv < 0) return 0;
    const long long n = (long long)(du + 1LL) * (long long)(dv + 1LL);
    return n > 0x7fffffffLL ? 0 : (size_t)n;
}

// For d = 2, the row 1, 0, 0 becomes 1, 1, 1 and then 1, 2, 1.
void pascal_prefix_sums(bs_long d, double *row) {
    for (bs_long i = 0; i < d; ++i)
        for (bs_long j = 1; j <= d - i; ++j) row[j] = row[j - 1] + row[j];
}

void parity_pass(bs_long d, bs_long n, const double *in, double *out_t, double *work,
                 parity_kernel kernel) {
    const bs_long even = d / 2 + 1;
    double *split = work, *out = work + 2 * even;
    for (bs_long r = 0; r <= n; ++r) {
        const double *row = in + (size_t)r * (d + 1);
        // For d = 4, coefficients 0, 2, 4 go to slots 0 to 2 and 1, 3 to slots 3 and 4.
        for (bs_long k = 0; k <= d; ++k) split[(k % 2) ? even + k / 2 : k / 2] = row[k];
        kernel(d, split, out);
        for (bs_long k = 0; k <= d; ++k)
            out_t[r + (size_t)k * (n + 1)] = out[(k % 2) ? even + k / 2 : k / 2];
    }
}

} // namespace bs
