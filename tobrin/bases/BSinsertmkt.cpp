// Several knots inserted at once by the Oslo recurrence: each new pole is
// formed directly from at most k old poles through the discrete B-spline
// weights beta, built one new knot at a time.
#include <cmath>
#include <cstring>

#include "common/bs_guard.hpp"
#include "tobrin/bases/knot_insertion_joining.h"

namespace {
constexpr bs_long kMaxOrder = 16;
}

extern "C" {

void BSinsertmkt(bs_long k, bs_long rows, bs_long n, const double poles[], const double knots[],
                 bs_long m, const double new_knots[], double out_poles[], double out_knots[],
                 bs_long *status) {
    *status = RC_OK;
    if (!poles || !knots || !out_poles || !out_knots || (m > 0 && !new_knots) || k < 1 ||
        rows < 0 || n < k || m < 0) {
        *status = RC_INVALID;
        return bs::trace(status, "BSinsertmkt");
    }
    if (k > kMaxOrder) {
        *status = RC_UNSUPPORTED;
        return bs::trace(status, "BSinsertmkt");
    }
    // In place the old knots are overwritten by the merge: keep a copy.
    bs::ScratchArray<double> saved(out_knots == knots ? (size_t)(n + k) : 0, status);
    if (*status != RC_OK) return bs::trace(status, "BSinsertmkt");
    const double *t = knots;
    if (out_knots == knots) {
        std::memcpy(saved.data(), knots, sizeof(double) * (size_t)(n + k));
        t = saved.data();
    }
    const double *s = new_knots;
    double *tau = out_knots;
    {
        bs_long i = n + k - 1, j = m - 1, p = n + k + m - 1;
        while (i >= 0 && j >= 0) tau[p--] = t[i] <= s[j] ? s[j--] : t[i--];
        while (j >= 0) tau[p--] = s[j--];
        while (i >= 0) tau[p--] = t[i--];
    }
    const double tol = BSparameters[BSTOLPAR_zero_tol];
    const bs_long K = k - 1;
    double beta[kMaxOrder + 2];
    double X[kMaxOrder];
    bs_long mu = 0;
    for (bs_long j = 0; j < n + m; ++j) {
        for (bs_long q = 0; q <= k; ++q) beta[q] = 0.0;
        beta[K] = 1.0;
        const double x = tau[j];
        for (bs_long l = mu; l < n; ++l)
            if (t[l] <= x && x < t[l + 1]) {
                mu = l;
                break;
            }
        bs_long v = mu, p = j + 1;
        while (p < n + m + k && v >= 0 && std::fabs(tau[p] - t[v]) < tol) {
            ++p;
            --v;
        }
        bs_long c = 0, e = v + 1;
        for (bs_long q = 1; q <= K; ++q) {
            if (e < n + k && std::fabs(tau[j + q] - t[e]) < tol)
                ++e;
            else
                X[c++] = tau[j + q];
        }
        for (bs_long q = 1; q <= c; ++q) {
            const double y = X[q - 1];
            double acc = 0.0;
            if (v <= q - 1) acc = (y - t[0]) * beta[k - v] / (t[q + k - c] - t[0]);
            const bs_long lo = v - q + 1 > 1 ? v - q + 1 : 1;
            const bs_long hi = c + n - 1 - q < v ? c + n - 1 - q : v;
            const bs_long off = K + q - c;
            for (bs_long l = lo; l <= hi; ++l) {
                const double d1 = y - t[l], d2 = t[l + off] - y;
                const bs_long i = K + l - v;
                const double f = beta[i] / (d2 + d1);
                beta[i - 1] = f * d2 + acc;
                acc = d1 * f;
            }
            const bs_long i = K + hi - v;
            beta[i] = acc;
            if (hi < v) beta[i] = (t[n + k - 1] - y) * beta[i + 1] / (t[n + k - 1] - t[hi + 1]) + acc;
        }
        const bs_long l0 = v - c > 0 ? v - c : 0, l1 = n - 1 < v ? n - 1 : v;
        for (bs_long r = 0; r < rows; ++r) {
            const double *pr = poles + (size_t)r * n;
            double sum = 0.0;
            for (bs_long l = l0; l <= l1; ++l) sum += pr[l] * beta[K - v + l];
            out_poles[(size_t)r * (n + m) + j] = sum;
        }
    }
}

} // extern "C"
