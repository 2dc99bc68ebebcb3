// Truncation of Legendre series, Legendre rows to Bernstein form by the three-term
// recurrence in the Bernstein basis, and the fit of uniform B-splines to
// Legendre rows (exact Bezier form, or least squares with fixed ends on a
// doubling number of spans).
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "common/bs_spline.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_series.h"

namespace {

constexpr bs_long kMaxOrder = 64;
constexpr bs_long kMaxSpans = 4096;

// Scratch block of doubles freed on every return.
struct Scratch {
    double *p = nullptr;
    explicit Scratch(size_t n) {
        p = static_cast<double *>(BSdbgsalloc(sizeof(double) * (n ? n : 1)));
    }
    ~Scratch() { BSdbgsfree(p); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
};

// Degree elevation by one of b (degree m) into c (degree m + 1); c != b.
void elevate(bs_long m, const double *b, double *c) {
    c[0] = b[0];
    const double inv = 1.0 / (double)(m + 1);
    for (bs_long j = 1; j <= m; ++j) {
        const double a = (double)j * inv;
        c[j] = a * b[j - 1] + (1.0 - a) * b[j];
    }
    c[m + 1] = b[m];
}

// Value of Legendre row r (degree d) at u in [0, 1], t = 2u - 1, by
// Clenshaw's recurrence (the Bernstein form of a high-degree Legendre
// polynomial has coefficients up to C(d, d/2) and would lose digits).
double row_value(bs_long d, const double *lgd, bs_long r, double u) {
    double v = 0.0;
    BShornlgd(d, lgd + r * (d + 1), 2.0 * u - 1.0, &v);
    return v;
}

// The clamped uniform knot vector of order k with n poles on [0, 1]:
// knots[0 .. n + k - 1].
void uniform_knots(bs_long k, bs_long n, double *knots) {
    const bs_long L = n - k + 1;
    for (bs_long i = 0; i < n + k; ++i)
        knots[i] = i < k ? 0.0 : i >= n ? 1.0 : (double)(i - k + 1) / (double)L;
}

// Banded Cholesky factorisation in place of the m x m symmetric matrix with
// half bandwidth w stored as band[i * (w + 1) + (j - i)], j = i..i+w.
bool band_cholesky(bs_long m, bs_long w, double *band) {
    const bs_long s = w + 1;
    for (bs_long i = 0; i < m; ++i) {
        for (bs_long j = i; j <= i + w && j < m; ++j) {
            double sum = band[i * s + (j - i)];
            const bs_long k0 = j - w > 0 ? j - w : 0;
            for (bs_long k = k0; k < i; ++k) sum -= band[k * s + (i - k)] * band[k * s + (j - k)];
            if (j == i) {
                if (!(sum > 0.0)) return false;
                band[i * s] = std::sqrt(sum);
            } else {
                band[i * s + (j - i)] = sum / band[i * s];
            }
        }
    }
    return true;
}

void band_solve(bs_long m, bs_long w, const double *band, double *x) {
    const bs_long s = w + 1;
    for (bs_long i = 0; i < m; ++i) {
        double sum = x[i];
        const bs_long k0 = i - w > 0 ? i - w : 0;
        for (bs_long k = k0; k < i; ++k) sum -= band[k * s + (i - k)] * x[k];
        x[i] = sum / band[i * s];
    }
    for (bs_long i = m - 1; i >= 0; --i) {
        double sum = x[i];
        for (bs_long j = i + 1; j <= i + w && j < m; ++j) sum -= band[i * s + (j - i)] * x[j];
        x[i] = sum / band[i * s];
    }
}

// Least-squares fit with fixed end poles on L uniform spans; poles holds
// nrows rows of n = L + k - 1 values.  Returns the largest error norm over
// the check samples, or -1 when the normal matrix is singular.
double fit_spans(bs_long d, bs_long nrows, const double *lgd, bs_long k, bs_long L, double *poles) {
    const bs_long n = L + k - 1;
    const bs_long m = n - 2; // interior unknowns
    const bs_long w = k - 1;
    const bs_long per_span = std::max<bs_long>(k + 1, std::min<bs_long>(d + 1, 2 * k + 2));
    std::vector<double> band((size_t)(m > 0 ? m * (w + 1) : 1), 0.0);
    std::vector<double> rhs((size_t)(m > 0 ? m * nrows : 1), 0.0);
    std::vector<double> N((size_t)k), knots((size_t)(n + k)), f((size_t)nrows);
    uniform_knots(k, n, knots.data());
    for (bs_long r = 0; r < nrows; ++r) {
        poles[r * n] = row_value(d, lgd, r, 0.0);
        poles[r * n + n - 1] = row_value(d, lgd, r, 1.0);
    }
    if (m > 0) {
        for (bs_long j = 0; j < L; ++j) {
            for (bs_long q = 0; q < per_span; ++q) {
                const double u = ((double)j + ((double)q + 0.5) / (double)per_span) / (double)L;
                bs::basis_values(k, knots.data(), j + k - 1, u, N.data());
                for (bs_long r = 0; r < nrows; ++r) {
                    double v = row_value(d, lgd, r, u);
                    // Subtract the fixed end poles' share.
                    for (bs_long a = 0; a < k; ++a) {
                        const bs_long p = j + a;
                        if (p == 0) v -= N[a] * poles[r * n];
                        if (p == n - 1) v -= N[a] * poles[r * n + n - 1];
                    }
                    f[r] = v;
                }
                for (bs_long a = 0; a < k; ++a) {
                    const bs_long pa = j + a - 1;
                    if (pa < 0 || pa >= m) continue;
                    for (bs_long b = a; b < k; ++b) {
                        const bs_long pb = j + b - 1;
                        if (pb < 0 || pb >= m) continue;
                        band[pa * (w + 1) + (pb - pa)] += N[a] * N[b];
                    }
                    for (bs_long r = 0; r < nrows; ++r) rhs[r * m + pa] += N[a] * f[r];
                }
            }
        }
        if (!band_cholesky(m, w, band.data())) return -1.0;
        for (bs_long r = 0; r < nrows; ++r) {
            band_solve(m, w, band.data(), rhs.data() + r * m);
            std::memcpy(poles + r * n + 1, rhs.data() + r * m, sizeof(double) * (size_t)m);
        }
    }
    // Check on samples that differ from the fitting ones, ends included.
    const bs_long checks = 2 * per_span + 1;
    double worst = 0.0;
    for (bs_long j = 0; j < L; ++j) {
        for (bs_long q = 0; q <= checks; ++q) {
            const double u = ((double)j + (double)q / (double)checks) / (double)L;
            bs::basis_values(k, knots.data(), j + k - 1, u, N.data());
            double e2 = 0.0;
            for (bs_long r = 0; r < nrows; ++r) {
                double s = 0.0;
                for (bs_long a = 0; a < k; ++a) s += N[a] * poles[r * n + j + a];
                const double diff = s - row_value(d, lgd, r, u);
                e2 += diff * diff;
            }
            worst = std::max(worst, std::sqrt(e2));
        }
    }
    return worst;
}

} // namespace

extern "C" {

void BStrunclgd(bs_long d, const double *c, double tol, bs_long *deg) {
    if (!deg) return;
    *deg = d;
    if (d < 0 || !c || !(tol > 0.0)) return;
    double s = 0.0;
    for (bs_long k = d; k >= 0; --k) {
        s += std::fabs(c[k]);
        if (s >= tol) {
            *deg = k;
            return;
        }
    }
    *deg = -1;
}

void BScnvlg1lg2(bs_long ndim, bs_long degree, const double *lgd, double tol, bs_long min_deg,
                 bs_long max_deg, bs_long *deg, double *out, double *err, bs_long *rc) {
    if (ndim < 1 || degree < 0 || min_deg < 0 || max_deg < min_deg || !lgd || !deg || !out ||
        !err) {
        *rc = RC_INVALID;
        return;
    }
    double acc = 0.0;
    bs_long k = degree;
    while (k > min_deg) {
        double n2 = 0.0;
        for (bs_long c = 0; c < ndim; ++c)
            n2 += lgd[c * (degree + 1) + k] * lgd[c * (degree + 1) + k];
        const double norm = std::sqrt(n2);
        if (k <= max_deg && acc + norm > tol) break;
        acc += norm;
        --k;
    }
    const bs_long kept = k > min_deg ? k : min_deg;
    *deg = kept;
    *err = acc;
    for (bs_long c = 0; c < ndim; ++c)
        for (bs_long i = 0; i <= kept; ++i)
            out[c * (kept + 1) + i] = i <= k && i <= degree ? lgd[c * (degree + 1) + i] : 0.0;
}

void BScvlgdtbez(bs_long degree, bs_long nrows, const double *lgd, double *bez, bs_long *rc) {
    if (degree < 0 || nrows < 0 || (nrows > 0 && (!lgd || !bez))) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long d = degree;
    const size_t w = (size_t)d + 2;
    // P (current P_k), Q (P_{k-1} elevated to degree k), T (temporary),
    // then the accumulated rows R (degree k each, stride w).
    Scratch s(3 * w + (size_t)nrows * w);
    if (!s.p) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    double *P = s.p, *Q = P + w, *T = Q + w, *R = T + w;
    P[0] = 1.0;
    for (bs_long r = 0; r < nrows; ++r) R[r * w] = lgd[r * (d + 1)];
    for (bs_long k = 0; k < d; ++k) {
        // P_{k+1} = ((2k + 1) x P_k - k P_{k-1}) / (k + 1) with x = 2s - 1;
        // in the Bernstein basis (x f)_j = (j f_{j-1} - (k + 1 - j) f_j) / (k + 1)
        // for f of degree k.  Q holds P_{k-1} elevated to degree k.
        const double inv = 1.0 / (double)(k + 1);
        if (k > 0) {
            elevate(k, Q, T);
            std::memcpy(Q, T, sizeof(double) * (size_t)(k + 2));
        }
        for (bs_long j = 0; j <= k + 1; ++j) {
            const double fm = j > 0 ? P[j - 1] : 0.0;
            const double fj = j <= k ? P[j] : 0.0;
            const double xp = ((double)j * fm - (double)(k + 1 - j) * fj) * inv;
            T[j] = ((2.0 * (double)k + 1.0) * xp - (k > 0 ? (double)k * Q[j] : 0.0)) * inv;
        }
        elevate(k, P, Q);
        std::memcpy(P, T, sizeof(double) * (size_t)(k + 2));
        // Rows: R (degree k) elevated, plus c_{k+1} P_{k+1}.
        for (bs_long r = 0; r < nrows; ++r) {
            double *row = R + (size_t)r * w;
            elevate(k, row, T);
            const double c = lgd[r * (d + 1) + k + 1];
            for (bs_long j = 0; j <= k + 1; ++j) row[j] = T[j] + c * P[j];
        }
    }
    for (bs_long r = 0; r < nrows; ++r)
        std::memcpy(bez + r * (d + 1), R + (size_t)r * w, sizeof(double) * (size_t)(d + 1));
}

void BSlgdbspl(bs_long degree, bs_long nrows, const double *lgd, bs_long order, double tol,
               bs_long *num_poles, double **poles, bs_long *rc) {
    if (degree < 0 || nrows < 1 || order < 1 || order > kMaxOrder || !lgd || !num_poles || !poles) {
        *rc = RC_INVALID;
        return;
    }
    *poles = nullptr;
    *num_poles = 0;
    const size_t ncoef = (size_t)nrows * (size_t)(degree + 1);
    for (size_t i = 0; i < ncoef; ++i)
        if (!std::isfinite(lgd[i])) {
            *rc = RC_INVALID;
            return;
        }
    Scratch bez(ncoef);
    if (!bez.p) {
        *rc = RC_NO_SCRATCH;
        return;
    }
    BScvlgdtbez(degree, nrows, lgd, bez.p, rc);
    if (*rc != RC_OK) return;
    const bs_long k = order;
    if (k - 1 >= degree) {
        // Exact: the Bezier rows elevated to degree k - 1.
        auto *out = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)nrows * (size_t)k));
        if (!out) {
            *rc = RC_NO_MEMORY;
            return;
        }
        Scratch tmp(2 * (size_t)k);
        if (!tmp.p) {
            BSdbgfree(out);
            *rc = RC_NO_SCRATCH;
            return;
        }
        for (bs_long r = 0; r < nrows; ++r) {
            double *a = tmp.p, *b = tmp.p + k;
            std::memcpy(a, bez.p + r * (degree + 1), sizeof(double) * (size_t)(degree + 1));
            for (bs_long m = degree; m < k - 1; ++m) {
                elevate(m, a, b);
                std::swap(a, b);
            }
            std::memcpy(out + r * k, a, sizeof(double) * (size_t)k);
        }
        *poles = out;
        *num_poles = k;
        return;
    }
    for (bs_long L = 1; L <= kMaxSpans; L *= 2) {
        const bs_long n = L + k - 1;
        auto *out = static_cast<double *>(BSdbgalloc(sizeof(double) * (size_t)nrows * (size_t)n));
        if (!out) {
            *rc = RC_NO_MEMORY;
            return;
        }
        double err = -1.0;
        try {
            err = fit_spans(degree, nrows, lgd, k, L, out);
        } catch (const std::bad_alloc &) { // the fit's work arrays
            BSdbgfree(out);
            *rc = RC_NO_SCRATCH;
            return;
        }
        if (err >= 0.0 && err <= tol) {
            *poles = out;
            *num_poles = n;
            return;
        }
        BSdbgfree(out);
    }
    *rc = RC_IMPRECISE;
}

} // extern "C"
