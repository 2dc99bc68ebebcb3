// Factorisation of F = C0(u) + C1(u) v + C2(u) v^2: a common factor of the
// three rows without zero in [-1, 1] is divided out (approximate GCDs of
// the normalised power-basis rows, exact division checked on C0, numeric
// quotients of the rows).
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/bs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_lgdroots.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/bases/polynomial_gcd.h"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/implicit/implicit_resolution.h"

namespace {

using Vec = std::vector<double>;

// Approximate GCD of two power-basis polynomials; *deg its degree (a
// divisor handed back with RC_IMPRECISE is used as it stands).
bs_long top_degree(bs_long d, const double *p) {
    double big = 0.0;
    for (bs_long k = 0; k <= d; ++k) big = std::fmax(big, std::fabs(p[k]));
    while (d > 0 && std::fabs(p[d]) <= 1e-15 * big) --d;
    return d;
}

void gcd(bs_long da, const double *a, bs_long db, const double *b, double tol, bs_long *deg,
         Vec &g, bs_long *rc) {
    Vec fresh((size_t)std::max(da, db) + 2, 0.0);
    g.swap(fresh);
    da = top_degree(da, a), db = top_degree(db, b); // no vanishing leading terms
    if (da == 0 || db == 0) { // a constant shares no factor
        *deg = 0;
        g[0] = 1.0;
        return;
    }
    BSpgcdpol1(da, a, db, b, tol, deg, g.data(), rc);
    if (*rc == RC_IMPRECISE) *rc = RC_OK; // the divisor comes with 35 as well
}

// Degree of a polynomial without its negligible top coefficients.
bs_long trunc_deg(bs_long d, const double *p, double tol) {
    bs_long t = -1;
    BStrunclgd(d, p, tol, &t);
    return t;
}

// out = p / g by the numerical quotient (degree dp - dg).
void quotient(bs_long dp, const double *p, bs_long dg, const double *g, Vec &out, bs_long *rc) {
    Vec fresh((size_t)std::max<bs_long>(dp - dg, 0) + 1, 0.0);
    out.swap(fresh);
    if (dg <= 0) {
        const double c = dg == 0 ? g[0] : 1.0;
        for (bs_long k = 0; k <= dp; ++k) out[(size_t)k] = p[k] / c;
        return;
    }
    BSdivcangeo(dp, p, dg, g, out.data(), rc);
}

} // namespace

extern "C" void BSdeceuvl2(bs_long n, const double *F, double tol, bs_long *kind,
                           bs_long *degrees, double *coef, bs_long *rc) {
    *rc = RC_OK;
    if (kind) *kind = 0;
    if (n < 2 || !F || !kind || !degrees || !coef || !std::isfinite(tol)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdeceuvl2");
    }
    const size_t W = (size_t)n + 1;
    Vec P(3 * W);
    BSlgdtcan2(n, 2, F, P.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    double N = 0.0;
    for (size_t k = 0; k < 3 * W; ++k) N += F[k] * F[k];
    N = std::sqrt(N);
    if (!(N > 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdeceuvl2");
    }
    Vec p(3 * W);
    for (size_t k = 0; k < 3 * W; ++k) p[k] = P[k] / N;
    const double ntol = tol / N;
    const double *p0 = p.data(), *p1 = p0 + W, *p2 = p1 + W;
    // common factor g of the three rows
    bs_long tdeg = 0;
    Vec g, h;
    if (trunc_deg(n, p1, tol) < 0) {
        gcd(n, p2, n, p0, ntol, &tdeg, g, rc);
    } else {
        bs_long hd = 0;
        gcd(n, p2, n, p1, ntol, &hd, h, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        for (double &x : h) x *= N;
        if (hd >= 1) gcd(n, p0, hd, h.data(), ntol, &tdeg, g, rc);
        else tdeg = 0;
    }
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    bs_long m = n;
    Vec rows[3] = {Vec(P.begin(), P.begin() + W), Vec(P.begin() + W, P.begin() + 2 * W),
                   Vec(P.begin() + 2 * W, P.end())};
    bool reduced = false;
    if (tdeg >= 1) {
        Vec gl(g.begin(), g.begin() + tdeg + 1), roots((size_t)tdeg + 1);
        BScantlgd(tdeg, gl.data(), gl.data(), rc);
        bs_long cnt = 0;
        if (*rc == RC_OK) BSfndrtlgd1(tdeg, gl.data(), ntol, &cnt, roots.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        if (cnt != 0) { // the factor has a zero in the square
            *rc = RC_IMPRECISE;
            return bs::trace(rc, "BSdeceuvl2");
        }
        Vec q(W), r(W);
        BSdivpolyn(n, p0, tdeg, g.data(), q.data(), r.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        BScantlgd(tdeg - 1, r.data(), r.data(), rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
        if (trunc_deg(tdeg - 1, r.data(), tol) >= 0) {
            *rc = RC_NO_SOLUTION;
            return bs::trace(rc, "BSdeceuvl2");
        }
        m = n - tdeg;
        for (Vec &row : rows) {
            Vec out;
            quotient(n, row.data(), tdeg, g.data(), out, rc);
            if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
            row.swap(out);
        }
        reduced = true;
    }
    // the current equation (m, 2) in Legendre form
    Vec cur(3 * ((size_t)m + 1));
    for (int r = 0; r < 3; ++r)
        std::copy(rows[r].begin(), rows[r].begin() + m + 1, cur.begin() + r * (m + 1));
    BScantlgd2(m, 2, cur.data(), coef, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSdeceuvl2");
    if (reduced) *kind = 1, degrees[0] = m;
    if (m <= 1) {
        *kind = 1, degrees[0] = m;
        return;
    }
}
