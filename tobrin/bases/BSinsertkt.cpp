// One knot inserted into every row by Boehm's rule; the affine weights are
// differences of Greville abscissae (means of k - 1 consecutive knots).
#include <cstddef>

#include "tobrin/bases/knot_insertion_joining.h"

extern "C" {

void BSinsertkt(bs_long k, bs_long rows, bs_long n, const double poles[], const double knots[],
                bs_long mu, double x, double out[]) {
    if (!poles || !knots || !out || k < 2 || rows < 0 || n < k || mu < k - 1 || mu > n - 1) return;
    const double *t = knots;
    for (bs_long r = 0; r < rows; ++r) {
        const double *p = poles + (size_t)r * n;
        double *o = out + (size_t)r * (n + 1);
        for (bs_long i = 0; i <= mu - k + 1; ++i) o[i] = p[i];
        for (bs_long i = n - 1; i >= mu; --i) o[i + 1] = p[i];
        for (bs_long i = mu - k + 2; i <= mu; ++i) {
            double s = 0.0;
            for (bs_long j = i; j <= i + k - 2; ++j) s += t[j];
            const double g0 = s / (k - 1);
            const double g1 = ((t[i + k - 1] + s) - t[i]) / (k - 1);
            const double gx = ((x + s) - t[i]) / (k - 1);
            const double d = g1 - g0;
            o[i] = d != 0.0 ? p[i] * ((gx - g0) / d) + p[i - 1] * ((g1 - gx) / d) : p[i];
        }
    }
}

} // extern "C"
