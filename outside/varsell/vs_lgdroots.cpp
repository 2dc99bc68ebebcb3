// Legendre series kernels.  Roots: eigenvalues of the colleague matrix of
// the series (x P_k = ((k + 1) P_(k+1) + k P_(k-1)) / (2k + 1), with P_d
// eliminated through the series), which is upper Hessenberg when
// transposed; each real root is polished by Newton's method on the series.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bases.h"
#include "outside/varsell/vs_eigen.hpp"
#include "outside/varsell/vs_gauss.h"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"

namespace {

constexpr size_t kLocalDoubles = 1100;
constexpr double kEdgeSlack = 1e-10; // roots this far outside [-1, 1] are clamped

// Value and derivative of a Legendre series (forward recurrences).
void lgd_value_d(bs_long d, const double *c, double x, double *f, double *df) {
    double p0 = 1.0, p1 = x, d0 = 0.0, d1 = 1.0;
    double v = c[0], dv = 0.0;
    if (d >= 1) {
        v += c[1] * x;
        dv += c[1];
    }
    for (bs_long k = 2; k <= d; ++k) {
        const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
        const double d2 = d0 + (2.0 * k - 1.0) * p1; // P_k' = P_(k-2)' + (2k - 1) P_(k-1)
        v += c[k] * p2;
        dv += c[k] * d2;
        p0 = p1, p1 = p2, d0 = d1, d1 = d2;
    }
    *f = v;
    *df = dv;
}

double polish(bs_long d, const double *c, double x) {
    double f, df;
    lgd_value_d(d, c, x, &f, &df);
    for (int it = 0; it < 4 && f != 0.0 && df != 0.0; ++it) {
        const double xn = x - f / df;
        double fn, dfn;
        lgd_value_d(d, c, xn, &fn, &dfn);
        if (!(std::fabs(fn) < std::fabs(f))) break;
        x = xn, f = fn, df = dfn;
    }
    return x;
}

// The series moves by at most tol (coefficient 1-norm) to a series with a
// double root at x: subtract p(x) + p'(x) (t - x).
bool double_root_within(bs_long d, const double *c, double x, double tol) {
    double f, df;
    lgd_value_d(d, c, x, &f, &df);
    return std::fabs(f - x * df) + std::fabs(df) <= tol;
}

// Derivative series: P_k' = sum of (2j + 1) P_j over j = k - 1, k - 3, ...
void derivative_series(bs_long d, const double *c, double *out) {
    for (bs_long j = 0; j < d; ++j) {
        double s = 0.0;
        for (bs_long k = j + 1; k <= d; k += 2) s += c[k];
        out[j] = (2.0 * j + 1.0) * s;
    }
}

// A double root is a simple root of p': refine the centre of a root pair
// by Newton's method on p' (kept only while |p'| decreases).
double refine_double_root(bs_long d, const double *dc, double x) { return polish(d - 1, dc, x); }

} // namespace

extern "C" {

void BSboxlgd1(bs_long d, const double *c, double tol, bs_short *flag) {
    double s = 0.0;
    for (bs_long k = 1; k <= d; ++k) s += std::fabs(c[k]);
    *flag = std::fabs(c[0]) > s + tol ? 0 : 1;
}

void BSfndrtlgd1(bs_long d, const double *c, double tol, bs_long *count, double *roots,
                 bs_long *rc) {
    if (!rc) return;
    if (!count || (d >= 0 && (!c || !roots))) {
        *rc = RC_INVALID;
        return;
    }
    *count = 0;
    if (d < 0) { // an empty series vanishes identically
        *count = -1;
        return;
    }
    bs_long n;
    BStrunclgd(d, c, tol, &n);
    if (n < 0) {
        *count = -1;
        return;
    }
    if (n == 0) return;
    const size_t N = (size_t)n, need = N * N + 3 * N;
    bs::LocalOrScratch<double, kLocalDoubles> work(need, rc);
    if (*rc != RC_OK) return;
    double *h = work.data();
    double *wr = h + N * N, *wi = wr + N, *dc = wi + N;
    derivative_series(n, c, dc);
    // Transposed colleague matrix: H[j][k] = C[k][j].
    std::fill(h, h + N * N, 0.0);
    for (size_t k = 0; k + 1 < N; ++k) {
        h[(k + 1) * N + k] = (k + 1.0) / (2.0 * k + 1.0);    // a_k: row k, column k + 1 of C
        if (k > 0) h[(k - 1) * N + k] = k / (2.0 * k + 1.0); // b_k
    }
    const double an = (double)n / (2.0 * n - 1.0); // a_(n-1)
    for (size_t j = 0; j < N; ++j) h[j * N + (N - 1)] = -an * c[j] / c[n];
    if (N >= 2) h[(N - 2) * N + (N - 1)] += (N - 1.0) / (2.0 * N - 1.0); // b_(n-1)
    vs::balance(h, (int)n);
    if (!vs::hessenberg_eigenvalues(h, (int)n, wr, wi)) {
        *rc = RC_IMPRECISE;
        return;
    }
    bs_long m = 0;
    for (size_t k = 0; k < N; ++k) {
        const double x = wr[k];
        if (x < -1.0 - kEdgeSlack || x > 1.0 + kEdgeSlack) {
            if (wi[k] != 0.0 && k + 1 < N) ++k;
            continue;
        }
        if (wi[k] == 0.0) {
            roots[m++] = std::clamp(polish(n, c, x), -1.0, 1.0);
        } else { // conjugate pair: a double real root when within tol
            const double xr = refine_double_root(n, dc, x);
            if (double_root_within(n, c, xr, tol)) {
                const double r = std::clamp(xr, -1.0, 1.0);
                roots[m++] = r;
                roots[m++] = r;
            }
            ++k;
        }
    }
    std::sort(roots, roots + m);
    // Two real roots closer than rounding of a double root become one.
    for (bs_long k = 0; k + 1 < m; ++k) {
        if (roots[k] == roots[k + 1]) continue;
        if (roots[k + 1] - roots[k] > 1e-6 * (1.0 + std::fabs(roots[k]))) continue;
        const double mid = refine_double_root(n, dc, 0.5 * (roots[k] + roots[k + 1]));
        if (mid >= roots[k] - 1e-6 && mid <= roots[k + 1] + 1e-6 &&
            double_root_within(n, c, mid, tol)) {
            roots[k] = roots[k + 1] = mid;
            ++k;
        }
    }
    *count = m;
}

void BShlfcpolgd(bs_long d, const double *in, double *left, double *right, bs_long *rc) {
    if (d < 0 || !in || !left || !right) {
        *rc = RC_INVALID;
        return;
    }
    const bs_long n = d + 1;
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return;
    bs::ScratchArray<double> vals(2 * (size_t)n, rc);
    if (*rc != RC_OK) return;
    double *fl = vals.data(), *fr = fl + n;
    for (bs_long i = 0; i < n; ++i) {
        BShornlgd(d, in, 0.5 * (x[i] - 1.0), &fl[i]);
        BShornlgd(d, in, 0.5 * (x[i] + 1.0), &fr[i]);
    }
    BShifit(n, d, fl, left, rc);
    if (*rc == RC_OK) BShifit(n, d, fr, right, rc);
}

void BSlgddivxa(bs_long d, double *c, double a) {
    if (d < 1 || !c) return;
    // p_j = alpha_(j-1) q_(j-1) + beta_(j+1) q_(j+1) - a q_j, solved from
    // the top: q_(j-1) is stored at c[j] once p_j has been read.
    double q_next = 0.0, q_cur = 0.0; // q_(j+1), q_j
    for (bs_long j = d; j >= 1; --j) {
        const double alpha = j / (2.0 * j - 1.0);        // alpha_(j-1) = j / (2j - 1)
        const double beta = (j + 1.0) / (2.0 * j + 3.0); // beta_(j+1)
        const double q_prev = (c[j] + a * q_cur - beta * q_next) / alpha;
        c[j] = q_prev;
        q_next = q_cur;
        q_cur = q_prev;
    }
    for (bs_long k = 0; k < d; ++k) c[k] = c[k + 1];
    c[d] = 0.0;
}

void BSlgddivx0(bs_long d, double *c) { BSlgddivxa(d, c, 0.0); }

void BSrtlgd2(const double *c, double tol, bs_long *k, double *r) {
    // Power form: a2 t^2 + a1 t + a0 with P_2 = (3 t^2 - 1) / 2.
    const double a2 = 1.5 * c[2], a1 = c[1], a0 = c[0] - 0.5 * c[2];
    *k = 0;
    if (a2 == 0.0) {
        if (a1 != 0.0) {
            r[0] = -a0 / a1;
            *k = 1;
        }
        return;
    }
    const double vertex = -a1 / (2.0 * a2);
    const double at_vertex = a0 + vertex * (a1 + vertex * a2);
    if (std::fabs(at_vertex) <= tol) {
        r[0] = r[1] = vertex;
        *k = 2;
        return;
    }
    const double disc = a1 * a1 - 4.0 * a2 * a0;
    if (disc < 0.0) return;
    const double q = -0.5 * (a1 + std::copysign(std::sqrt(disc), a1));
    double x1 = q / a2, x2 = q != 0.0 ? a0 / q : -x1;
    if (x1 > x2) std::swap(x1, x2);
    r[0] = x1;
    r[1] = x2;
    *k = 2;
}

void BSlgdtcan(bs_long d, const double *lgd, double *can, bs_long *rc) {
    if (d < 0 || d > 63 || !lgd || !can) {
        *rc = d > 63 ? RC_UNSUPPORTED : RC_INVALID;
        return;
    }
    double out[64];
    for (bs_long t = 0; t <= d; ++t) {
        // Coefficient of x^t: sum over k = t, t + 2, ... <= d of lgd[k] times
        // the coefficient of x^t in P_k, from the parity triangle of t.
        const bs_long i = t / 2, base = (t % 2) ? 528 : 0;
        const bs_long R = 32 * i - i * (i - 1) / 2;
        double s = 0.0;
        for (bs_long k = t; k <= d; k += 2) s += lgd[k] * BSlgd_to_can[base + R + (k / 2 - i)];
        out[t] = s;
    }
    for (bs_long t = 0; t <= d; ++t) can[t] = out[t];
}

void BScantlgd(bs_long d, const double *can, double *lgd, bs_long *rc) {
    if (d < 0 || d > 63 || !lgd || !can) {
        *rc = d > 63 ? RC_UNSUPPORTED : RC_INVALID;
        return;
    }
    double split[64], res[64];
    bs_long m = 0;
    for (bs_long k = 0; k <= d; k += 2) split[m++] = can[k];
    for (bs_long k = 1; k <= d; k += 2) split[m++] = can[k];
    BScantlgdp(d, split, res);
    m = 0;
    for (bs_long k = 0; k <= d; k += 2) lgd[k] = res[m++];
    for (bs_long k = 1; k <= d; k += 2) lgd[k] = res[m++];
}

} // extern "C"

// Roots of the series at many levels: each level is one root search of the
// shifted series.
extern "C" void BSfndrtlgdn(bs_long d, const double *c, bs_long n, const double *targets,
                            double tol, bs_long *counts, double *first, bs_long *rc) {
    if (!rc) return;
    if (d < 0 || n < 0 || !c || (n > 0 && (!targets || !counts || !first))) {
        *rc = RC_INVALID;
        return;
    }
    bs::ScratchArray<double> work(2 * (size_t)d + 2, rc);
    if (*rc != RC_OK) return;
    double *shifted = work.data(), *roots = shifted + d + 1;
    for (bs_long j = 0; j < n; ++j) {
        std::copy(c, c + d + 1, shifted);
        shifted[0] -= targets[j];
        bs_long count = 0;
        BSfndrtlgd1(d, shifted, tol, &count, roots, rc);
        if (*rc != RC_OK) return;
        counts[j] = count;
        if (count > 0) first[j] = roots[0];
    }
}
