// Several knots inserted at once.  A few knots go in by Boehm's rule
// applied from the last new knot down (the multiple-knot refinement of
// Boehm insertion): poles before the first and after the last affected span
// are copied, and only the k - 1 poles per new knot that change are formed
// as convex combinations.  Many knots go in by the Oslo recurrence: each
// new pole is formed directly from at most k old poles through the
// discrete B-spline weights beta, built one new knot at a time.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/knot_insertion_joining.h"

namespace {
constexpr bs_long kMaxOrder = 16;

// Boehm's rule serves while the new knots are at most this share of the
// poles; the Oslo pass, which forms every pole once, takes over beyond.
constexpr bs_long kBoehmShare = 4;

// Inserts the m ascending knots s (all in [t[k - 1], t[n])) into the rows
// by Boehm's rule, last knot first: writes the merged knots into tau and
// the rows x (n + m) poles into q.
void boehm_insert(bs_long k, bs_long rows, bs_long n, const double *poles, const double *t,
                  bs_long m, const double *s, double *q, double *tau) {
    const bs_long p = k - 1, r = m - 1, nq = n + m;
    auto span = [&](double x) { // t[l] <= x < t[l + 1], p <= l <= n - 1
        return (bs_long)(std::upper_bound(t + p, t + n, x) - t) - 1;
    };
    const bs_long a = span(s[0]), b = span(s[r]) + 1;
    for (bs_long row = 0; row < rows; ++row) {
        const double *pr = poles + (size_t)row * n;
        double *qr = q + (size_t)row * nq;
        std::memcpy(qr, pr, sizeof(double) * (size_t)(a - p + 1));
        std::memcpy(qr + b + r, pr + b - 1, sizeof(double) * (size_t)(n - b + 1));
    }
    std::memcpy(tau, t, sizeof(double) * (size_t)(a + 1));
    std::memcpy(tau + b + p + r + 1, t + b + p, sizeof(double) * (size_t)(n - b + 1));
    bs_long i = b + p - 1, kk = b + p + r;
    for (bs_long j = r; j >= 0; --j) {
        const double x = s[j];
        for (; x <= t[i] && i > a; --kk, --i) {
            for (bs_long row = 0; row < rows; ++row)
                q[(size_t)row * nq + kk - p - 1] = poles[(size_t)row * n + i - p - 1];
            tau[kk] = t[i];
        }
        for (bs_long row = 0; row < rows; ++row) {
            double *qr = q + (size_t)row * nq;
            qr[kk - p - 1] = qr[kk - p];
        }
        for (bs_long l = 1; l <= p; ++l) {
            const bs_long ind = kk - p + l;
            const double num = tau[kk + l] - x;
            if (num == 0.0) {
                for (bs_long row = 0; row < rows; ++row) {
                    double *qr = q + (size_t)row * nq;
                    qr[ind - 1] = qr[ind];
                }
            } else {
                const double alpha = num / (tau[kk + l] - t[i - p + l]), beta = 1.0 - alpha;
                for (bs_long row = 0; row < rows; ++row) {
                    double *qr = q + (size_t)row * nq;
                    qr[ind - 1] = alpha * qr[ind - 1] + beta * qr[ind];
                }
            }
        }
        tau[kk--] = x;
    }
}

} // namespace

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
    if (m > 0 && m * kBoehmShare <= n && k >= 2 && s[0] >= t[k - 1] && s[m - 1] < t[n]) {
        boehm_insert(k, rows, n, poles, t, m, s, out_poles, tau);
        return;
    }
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
            if (hi < v)
                beta[i] = (t[n + k - 1] - y) * beta[i + 1] / (t[n + k - 1] - t[hi + 1]) + acc;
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
