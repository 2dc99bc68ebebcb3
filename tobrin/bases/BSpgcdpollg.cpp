// Approximate GCD of two Legendre series: the numerical rank of the
// Chebyshev Sylvester matrix (pivoting QR) gives the GCD degree g, a null
// vector of the g-th matrix gives cofactors U, V with p U + q V = 0, and the
// GCD is the mean of p / V and -q / U by sampling, normalised.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/chebyshev_conversions.h"
#include "tobrin/bases/linear_algebra.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/polynomial_gcd.h"

namespace {
double norm2(size_t n, const double *v) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += v[i] * v[i];
    return std::sqrt(s);
}
} // namespace

extern "C" void BSpgcdpollg(bs_long m, const double *p, bs_long n, const double *q, double tol,
                            bs_long *deg, double *gcd, bs_long *rc) {
    *rc = RC_OK;
    if (m < 0 || n < 0 || !p || !q || !deg || !gcd) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpgcdpollg");
    }
    bs_long tm, tn;
    BStrunclgd(m, p, tol, &tm);
    BStrunclgd(n, q, tol, &tn);
    if (tm < 0 && tn < 0) {
        *deg = -1;
        return;
    }
    if (tm < 0) {
        std::copy(q, q + n + 1, gcd);
        *deg = n;
        return;
    }
    if (tn < 0) {
        std::copy(p, p + m + 1, gcd);
        *deg = m;
        return;
    }
    m = tm, n = tn;
    if (m == 0 || n == 0) {
        *deg = 0;
        gcd[0] = 1.0;
        return;
    }
    const size_t E = (size_t)(m + n);
    // pT, qT, the matrix (E x E at most), R, pivots (as doubles' room), y,
    // U, V, A, B.
    const size_t need = (m + 1) + (n + 1) + E * E + E * E + 3 * E + 2 * (E + 2);
    bs::ScratchArray<double> work(need, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpollg");
    bs::ScratchArray<bs_long> piv(E, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpollg");
    double *pT = work.data(), *qT = pT + m + 1, *Mx = qT + n + 1, *R = Mx + E * E;
    double *y = R + E * E, *U = y + E, *V = U + E, *A = V + E, *B = A + E + 2;
    BSlgdttch(m, p, pT, rc);
    if (*rc == RC_OK) BSlgdttch(n, q, qT, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpollg");
    BSsylvtch(m, pT, n, qT, 1, Mx);
    BSrectchol((bs_long)E, (bs_long)E, Mx, R, piv.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpollg");
    bs_long g = 0;
    for (size_t i = 0; i < E; ++i)
        if (std::fabs(R[i * E + i]) < tol) ++g;
    if (g == 0) {
        *deg = 0;
        gcd[0] = 1.0;
        return;
    }
    if (g > m) {
        std::copy(q, q + n + 1, gcd);
        *deg = n;
        return;
    }
    if (g > n) {
        std::copy(p, p + m + 1, gcd);
        *deg = m;
        return;
    }
    const bs_long w = (bs_long)E + 2 - 2 * g;
    if (g != 1) {
        const bs_long rows = (bs_long)E + 1 - g;
        BSsylvtch(m, pT, n, qT, g, Mx);
        BSrectchol(rows, w, Mx, R, piv.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpollg");
    }
    y[w - 1] = 1.0;
    for (bs_long i = w - 2; i >= 0; --i) {
        double s = 0.0;
        for (bs_long j = i + 1; j < w; ++j) s += R[i * w + j] * y[j];
        y[i] = R[i * w + i] != 0.0 ? -s / R[i * w + i] : 0.0;
    }
    const double ny = norm2((size_t)w, y);
    for (bs_long i = 0; i < w; ++i) y[i] /= ny;
    for (bs_long j = 0; j < w; ++j) {
        const bs_long c = piv[j] - 1;
        if (c > n - g)
            V[c - (n - g) - 1] = y[j];
        else
            U[c] = y[j];
    }
    const double nU = norm2((size_t)(n - g + 1), U), nV = norm2((size_t)(m - g + 1), V);
    BSdivtchlgd(m, pT, m - g, V, A, rc);
    if (*rc == RC_OK) BSdivtchlgd(n, qT, n - g, U, B, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpollg");
    for (bs_long i = 0; i <= g; ++i) gcd[i] = (A[i] * nV - B[i] * nU) / (nV + nU);
    const double ng = norm2((size_t)g + 1, gcd);
    if (ng > 0.0)
        for (bs_long i = 0; i <= g; ++i) gcd[i] /= ng;
    *deg = g;
    // Consistency: a GCD with roots in [-1, 1] where p or q has none.
    bs::ScratchArray<double> r((size_t)std::max(m, n) + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpgcdpollg");
    bs_long cp = 0, cq = 0, cg = 0, e1 = RC_OK, e2 = RC_OK, e3 = RC_OK;
    BSfndrtlgd1(m, p, tol / 1000, &cp, r.data(), &e1);
    BSfndrtlgd1(n, q, tol / 1000, &cq, r.data(), &e2);
    BSfndrtlgd1(g, gcd, tol / 1000, &cg, r.data(), &e3);
    if (e1 == RC_OK && e2 == RC_OK && e3 == RC_OK && (cp == 0 || cq == 0) && cg > 0)
        *rc = RC_IMPRECISE;
    bs::trace(rc, "BSpgcdpollg");
}
