// The Chebyshev conversion tables, computed in extended precision when the
// library loads: x^n = 2^(1-n) sum_k C(n, k) T_(n-2k) (the T_0 term
// halved); P_n = sum_k a_k a_(n-k) T_|n-2k| with a_k = C(2k, k) / 4^k; and
// the Legendre series of T_n from T_(n+1) = 2 x T_n - T_(n-1) with
// x P_j = ((j + 1) P_(j+1) + j P_(j-1)) / (2j + 1).
#include "outside/varsell/vs_chebyshev.h"

extern "C" {
double BScan_to_tch[1056];
double BSlgd_to_tch[4160];
double BStch_to_lgd[4160];
}

namespace {

constexpr int kMaxLgd = 127;

long row_start(int M, int r) { return (long)M * r - (long)r * (r - 1) / 2; }

// table[triangle + row_start + m] = value(n = j + 2m, j) for output index j.
template <class F>
void fill(double *table, int M, F value) {
    const long odd = (long)M * (M + 1) / 2;
    for (int parity = 0; parity < 2; ++parity)
        for (int r = 0; r < M; ++r)
            for (int m = 0; m < M - r; ++m) {
                const int j = 2 * r + parity, n = j + 2 * m;
                table[parity * odd + row_start(M, r) + m] = (double)value(n, j);
            }
}

struct Filler {
    Filler() {
        // 2^(1-n) C(n, k) in long double, k = (n - j)/2.
        fill(BScan_to_tch, 32, [](int n, int j) {
            const int k = (n - j) / 2;
            long double c = 1.0L;
            for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
            long double v = c;
            for (int i = 1; i < n; ++i) v /= 2.0L;
            if (n == 0)
                v = 1.0L;
            else if (j == 0)
                v /= 2.0L;
            return v;
        });
        static long double a[kMaxLgd + 1];
        a[0] = 1.0L;
        for (int k = 1; k <= kMaxLgd; ++k) a[k] = a[k - 1] * (2.0L * k - 1.0L) / (2.0L * k);
        fill(BSlgd_to_tch, 64, [](int n, int j) {
            const int k = (n - j) / 2;
            return j == 0 ? a[k] * a[n - k] : 2.0L * a[k] * a[n - k];
        });
        // Legendre coefficients of T_n, n = 0..127: rows of 128.
        static long double T[3][kMaxLgd + 2];
        static long double L[kMaxLgd + 1][kMaxLgd + 1];
        for (auto &row : T)
            for (auto &v : row) v = 0.0L;
        T[0][0] = 1.0L; // T_0
        T[1][1] = 1.0L; // T_1
        for (int j = 0; j <= kMaxLgd; ++j) L[0][j] = T[0][j], L[1][j] = T[1][j];
        for (int n = 1; n < kMaxLgd; ++n) {
            long double *prev = T[(n - 1) % 3], *cur = T[n % 3], *next = T[(n + 1) % 3];
            for (int j = 0; j <= kMaxLgd; ++j) next[j] = -prev[j];
            for (int j = 0; j <= n; ++j) { // 2 x cur
                if (cur[j] == 0.0L) continue;
                next[j + 1] += 2.0L * cur[j] * (j + 1.0L) / (2.0L * j + 1.0L);
                if (j > 0) next[j - 1] += 2.0L * cur[j] * j / (2.0L * j + 1.0L);
            }
            for (int j = 0; j <= kMaxLgd; ++j) L[n + 1][j] = next[j];
        }
        fill(BStch_to_lgd, 64, [](int n, int j) { return L[n][j]; });
    }
} filler;

} // namespace
