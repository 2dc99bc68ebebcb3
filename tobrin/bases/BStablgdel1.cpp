// Substitution matrix of x -> scale x + shift in the Legendre basis: row i
// (the expansion of P_i(scale x + shift)) follows from rows i - 1 and i - 2
// by the recurrence i P_i(y) = (2i - 1) y P_(i-1)(y) - (i - 1) P_(i-2)(y)
// and x P_k = ((k + 1) P_(k+1) + k P_(k-1)) / (2k + 1); the lower triangle
// is then mirrored.
#include <cstring>

#include "tobrin/bases/legendre_restriction.h"

extern "C" void BStablgdel1(bs_long n, double scale, double shift, double *matrix) {
    if (n < 0) return;
    const bs_long w = n + 1;
    std::memset(matrix, 0, sizeof(double) * (size_t)w * (size_t)w);
    matrix[0] = 1.0;
    if (n >= 1) {
        matrix[w] = shift;
        matrix[w + 1] = scale;
    }
    for (bs_long i = 2; i <= n; ++i) {
        const double g = (double)(2 * i - 1) * scale / (double)i;
        const double h = (double)(2 * i - 1) * shift / (double)i;
        const double m = -(double)(i - 1) / (double)i;
        const double *q = matrix + (i - 1) * w;
        const double *q2 = matrix + (i - 2) * w;
        double *row = matrix + i * w;
        for (bs_long k = 0; k <= i; ++k) {
            double v = 0.0;
            if (k >= 1) v += (double)k * q[k - 1] / (double)(2 * k - 1);
            if (k + 1 <= i - 1) v += (double)(k + 1) * q[k + 1] / (double)(2 * k + 3);
            row[k] = g * v;
        }
        for (bs_long k = 0; k <= i - 2; ++k) row[k] += m * q2[k] + h * q[k];
        row[i - 1] += h * q[i - 1];
    }
    for (bs_long i = 0; i < w; ++i)
        for (bs_long j = i + 1; j < w; ++j) matrix[i * w + j] = matrix[j * w + i];
}
