// Halving of a bivariate Legendre array in its first variable: closed forms
// for degrees 1 to 3, otherwise Clenshaw's recurrence for sum c_k P_k(x)
// with x = s t + m, carried out on series in t (x times a series by
// t P_j = ((j + 1) P_(j+1) + j P_(j-1)) / (2j + 1)).  Outputs transposed.
#include <algorithm>

#include "tobrin/bases/common_roots.h"

namespace {

inline double alpha(long j) { return (j + 1.0) / (2.0 * j + 1.0); }
inline double beta(long j) { return j / (2.0 * j + 1.0); }

// Coefficient j of (s t + m) b for b of degree db.
inline double times_linear_at(const double *b, long db, double s, double m, long j) {
    double v = j <= db ? m * b[j] : 0.0;
    if (j >= 1 && j - 1 <= db) v += s * alpha(j - 1) * b[j - 1];
    if (j + 1 <= db) v += s * beta(j + 1) * b[j + 1];
    return v;
}

// out[j * stride] = coefficient j of sum c_k P_k(s t + m), d >= 1; work
// holds 3 d doubles (b_(k+1), b_(k+2) and the new b_k, degree <= d - 1).
void compose_row(const double *c, long d, double s, double m, double *work, double *out,
                 long stride) {
    double *b1 = work, *b2 = work + d, *b0 = work + 2 * d;
    std::fill(work, work + 3 * d, 0.0);
    long d1 = -1, d2 = -1; // degrees of b_(k+1), b_(k+2)
    // b_k = c_k + ((2k + 1)/(k + 1)) X b_(k+1) - ((k + 1)/(k + 2)) b_(k+2).
    for (long k = d; k >= 1; --k) {
        const long dk = d - k;
        const double f = (2.0 * k + 1.0) / (k + 1.0), g = (k + 1.0) / (k + 2.0);
        for (long j = 0; j <= dk; ++j) {
            double v = f * times_linear_at(b1, d1, s, m, j);
            if (j <= d2) v -= g * b2[j];
            b0[j] = v;
        }
        b0[0] += c[k];
        std::swap(b2, b1); // b2 <- old b1
        std::swap(b1, b0); // b1 <- new b_k, b0 <- old b2 storage
        d2 = d1;
        d1 = dk;
    }
    // f = c_0 + X b_1 - b_2 / 2.
    for (long j = 0; j <= d; ++j) {
        double v = times_linear_at(b1, d1, s, m, j);
        if (j <= d2) v -= 0.5 * b2[j];
        if (j == 0) v += c[0];
        out[j * stride] = v;
    }
}

} // namespace

extern "C" void BShlfcplgd2(bs_long du, bs_long dv, const double *in, double *scratch, double *left,
                            double *right) {
    if (du < 0 || dv < 0 || !in || !left || !right || (du > 3 && !scratch)) return;
    const bs_long U = du + 1, V = dv + 1;
    for (bs_long i = 0; i < V; ++i) {
        const double *c = in + i * U;
        if (du > 3) {
            compose_row(c, du, 0.5, -0.5, scratch, left + i, V);
            compose_row(c, du, 0.5, 0.5, scratch, right + i, V);
            continue;
        }
        double l[4], r[4];
        if (du == 0) {
            l[0] = r[0] = c[0];
        } else if (du == 1) {
            l[0] = c[0] - c[1] / 2, l[1] = c[1] / 2;
            r[0] = c[0] + c[1] / 2, r[1] = c[1] / 2;
        } else if (du == 2) {
            l[0] = c[0] - c[1] / 2, l[1] = c[1] / 2 - 3 * c[2] / 4, l[2] = c[2] / 4;
            r[0] = c[0] + c[1] / 2, r[1] = c[1] / 2 + 3 * c[2] / 4, r[2] = c[2] / 4;
        } else {
            l[0] = c[0] - c[1] / 2 + c[3] / 8, l[1] = c[1] / 2 - 3 * c[2] / 4 + 3 * c[3] / 8;
            l[2] = c[2] / 4 - 5 * c[3] / 8, l[3] = c[3] / 8;
            r[0] = c[0] + c[1] / 2 - c[3] / 8, r[1] = c[1] / 2 + 3 * c[2] / 4 + 3 * c[3] / 8;
            r[2] = c[2] / 4 + 5 * c[3] / 8, r[3] = c[3] / 8;
        }
        for (bs_long j = 0; j < U; ++j) {
            left[j * V + i] = l[j];
            right[j * V + i] = r[j];
        }
    }
}
