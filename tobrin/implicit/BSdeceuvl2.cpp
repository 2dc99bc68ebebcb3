// Factorisation of F = C0(u) + C1(u) v + C2(u) v^2: a common factor of the
// three rows without zero in [-1, 1] is divided out (approximate GCDs of
// the normalised power-basis rows, exact division checked on C0, numeric
// quotients of the rows); then the genus test of the discriminant decides:
// a square discriminant D = s0 q^2 splits the equation into the two factors
// M - 2 C2 v and C0 - (M / 2) v, M = -C1 -+ sqrt(s0) q, each freed of its
// common divisor.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/polynomial_gcd.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {

// Degree of a power-basis polynomial without its vanishing top terms.
bs_long top_degree(bs_long d, const double *p) {
    double big = 0.0;
    for (bs_long k = 0; k <= d; ++k) big = std::fmax(big, std::fabs(p[k]));
    while (d > 0 && std::fabs(p[d]) <= 1e-15 * big) --d;
    return d;
}

// Approximate GCD g (room for max(da, db) + 2 doubles) of two power-basis
// polynomials and its degree; a constant shares no factor, and a divisor
// handed back with RC_IMPRECISE is used as it stands.
void gcd(bs_long da, const double *a, bs_long db, const double *b, double tol, bs_long *deg,
         double *g, bs_long *rc) {
    std::fill(g, g + std::max(da, db) + 2, 0.0);
    da = top_degree(da, a), db = top_degree(db, b);
    if (da == 0 || db == 0) {
        *deg = 0;
        g[0] = 1.0;
        return;
    }
    BSpgcdpol1(da, a, db, b, tol, deg, g, rc);
    if (*rc == RC_IMPRECISE) *rc = RC_OK;
}

// Degree of the truncation of a coefficient row at tol (-1: negligible).
bs_long trunc_deg(bs_long d, const double *p, double tol) {
    bs_long t = -1;
    BStrunclgd(d, p, tol, &t);
    return t;
}

// out = p / g by the numerical quotient (degree dp - dg); a constant g
// divides exactly.
void quotient(bs_long dp, const double *p, bs_long dg, const double *g, double *out, bs_long *rc) {
    if (dg <= 0) {
        const double c = dg == 0 ? g[0] : 1.0;
        for (bs_long k = 0; k <= dp; ++k) out[k] = p[k] / c;
        return;
    }
    BSdivcangeo(dp, p, dg, g, out, rc);
}

double squares(bs_long d, const double *p) {
    double s = 0.0;
    for (bs_long k = 0; k <= d; ++k) s += p[k] * p[k];
    return s;
}

// Legendre form of the factor a(u) + b(u) v (both of degree d, power basis)
// as a (d, 1) legendre2_array in out.
void factor_out(bs_long d, const double *a, const double *b, double *tmp, double *out,
                bs_long *rc) {
    std::copy(a, a + d + 1, tmp);
    std::copy(b, b + d + 1, tmp + d + 1);
    BScantlgd2(d, 1, tmp, out, rc);
}

void factorise(bs_long n, const double *F, double tol, bs_long *kind, bs_long *degrees,
               double *coef, bs_long *rc) {
    *rc = RC_OK;
    if (kind) *kind = 0;
    if (n < 2 || !F || !kind || !degrees || !coef || !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdeceuvl2");
    }
    const bs_long W = n + 1;
    // P, p (3W each), rows (3W), divisors g, h, g1, g2 (W + 1 each),
    // remainder and roots (2W), genus factor q (W), residual s (2W + 1),
    // N1, N2 (2W), quotients and the factor rows (4W), conversions (2W).
    bs::ScratchArray<double> work(28 * (size_t)W + 8, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    double *P = work.data(), *p = P + 3 * W, *rows = p + 3 * W, *g = rows + 3 * W, *h = g + W + 1,
           *g1 = h + W + 1, *g2 = g1 + W + 1, *rem = g2 + W + 1, *roots = rem + W, *q = roots + W,
           *s = q + W, *N1 = s + 2 * W + 1, *N2 = N1 + W, *f0 = N2 + W, *f1 = f0 + W, *e0 = f1 + W,
           *e1 = e0 + W, *tmp = e1 + W;
    BSlgdtcan2(n, 2, F, P, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    double N = 0.0;
    for (bs_long k = 0; k < 3 * W; ++k) N += F[k] * F[k];
    N = std::sqrt(N);
    if (!(N > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdeceuvl2");
    }
    for (bs_long k = 0; k < 3 * W; ++k) p[k] = P[k] / N;
    const double ntol = tol / N;
    const double *p0 = p, *p1 = p0 + W, *p2 = p1 + W;

    // Common factor g of the three rows.
    bs_long tdeg = 0;
    if (trunc_deg(n, p1, tol) < 0) {
        gcd(n, p2, n, p0, ntol, &tdeg, g, rc);
    } else {
        bs_long hd = 0;
        gcd(n, p2, n, p1, ntol, &hd, h, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        for (bs_long k = 0; k <= hd; ++k) h[k] *= N;
        if (hd >= 1)
            gcd(n, p0, hd, h, ntol, &tdeg, g, rc);
        else
            tdeg = 0;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    bs_long m = n;
    std::copy(P, P + 3 * W, rows);
    if (tdeg >= 1) {
        std::copy(g, g + tdeg + 1, tmp);
        BScantlgd(tdeg, tmp, tmp, rc);
        bs_long cnt = 0;
        if (*rc == RC_OK) BSfndrtlgd1(tdeg, tmp, ntol, &cnt, roots, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        if (cnt != 0) { // the factor has a zero in the square
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BSdeceuvl2");
        }
        BSdivpolyn(n, p0, tdeg, g, tmp, rem, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        BScantlgd(tdeg - 1, rem, rem, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        if (trunc_deg(tdeg - 1, rem, tol) >= 0) {
            *rc = RC_NO_SOLUTION;
            return bs::trace(rc, "BSdeceuvl2");
        }
        m = n - tdeg;
        for (int r = 0; r < 3; ++r) { // the reduced rows, back to back at degree m
            quotient(n, P + r * W, tdeg, g, tmp, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
            std::copy(tmp, tmp + m + 1, rows + r * (m + 1));
        }
    }
    // The current equation (m, 2) in Legendre form.
    BScantlgd2(m, 2, rows, coef, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    if (m <= 1) {
        *kind = 1, degrees[0] = m;
        return;
    }

    // Genus test of the discriminant.
    const bs_long M1 = m + 1;
    const double *C0 = rows, *C1 = rows + M1, *C2 = rows + 2 * M1;
    bs_long genus = 0, k = 0, rdeg = 0;
    BSgenusalg2(m, C0, C1, C2, tol, &genus, &k, q, &rdeg, s, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    if (genus == 0 || (genus < 0 && s[0] < 0.0)) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSdeceuvl2");
    }
    if (genus > 0) {
        if (m < n) *kind = 1, degrees[0] = m; // the reduced equation
        return;
    }

    // Square discriminant: the two roots in v are N1 / (2 C2), N2 / (2 C2).
    const double rs = std::sqrt(s[0]);
    for (bs_long i = 0; i <= m; ++i) {
        const double r = i <= k ? rs * q[i] : 0.0;
        N1[i] = -C1[i] + r;
        N2[i] = -C1[i] - r;
    }
    const double *Mr = squares(m, N2) >= squares(m, N1) ? N2 : N1;
    // First factor M - 2 C2 v, freed of gcd(M, C2).
    bs_long dg1 = m;
    if (trunc_deg(m, Mr, tol) < 0) {
        std::copy(C2, C2 + M1, g1);
    } else {
        gcd(m, Mr, m, C2, tol, &dg1, g1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    }
    const bs_long d0 = m - dg1;
    std::transform(C2, C2 + M1, tmp, [](double x) { return -2.0 * x; });
    quotient(m, Mr, dg1, g1, f0, rc);
    if (*rc == RC_OK) quotient(m, tmp, dg1, g1, f1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    // Second factor C0 - (M / 2) v, freed of gcd(M, C0).
    if (trunc_deg(m, C0, tol) < 0) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSdeceuvl2");
    }
    bs_long dg2 = 0;
    gcd(m, Mr, m, C0, tol, &dg2, g2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    const bs_long d1 = m - dg2;
    quotient(m, C0, dg2, g2, e0, rc);
    if (*rc == RC_OK) quotient(m, Mr, dg2, g2, e1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    for (bs_long i = 0; i <= d1; ++i) e1[i] *= -0.5;
    factor_out(d0, f0, f1, tmp, coef, rc);
    if (*rc == RC_OK) factor_out(d1, e0, e1, tmp, coef + 2 * (d0 + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    *kind = 2;
    degrees[0] = d0;
    degrees[1] = d1;
}

} // namespace

// All memory is scratch from the outside allocator; should anything below
// throw all the same (a trace that cannot be stored), the status says so
// and no exception leaves the library.
extern "C" void BSdeceuvl2(bs_long n, const double *F, double tol, bs_long *kind, bs_long *degrees,
                           double *coef, bs_long *rc) {
    try {
        factorise(n, F, tol, kind, degrees, coef, rc);
    } catch (...) {
        if (*rc == RC_OK) *rc = RC_NO_SCRATCH;
    }
}
