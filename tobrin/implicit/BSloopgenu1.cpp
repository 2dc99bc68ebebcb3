// Rational genus-1 loop of a (2, 2) curve: u and v are homographic images
// of Jacobi elliptic sines of one parameter (the v one shifted by the phase
// of the top vertex), each fitted as a rational Legendre series whose
// denominator has the poles of the elliptic parametrisation in the window.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_legendre.h"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/approximation/rational_implicit_fits.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {

constexpr bs_long kMaxPoles = 12; // 4 poles in each of 3 period shifts
// The series live on [-1, 1], but a pole just outside still slows their convergence, so those up
// to 0.25 beyond either end also go into the denominator.
constexpr double kPoleWindow = 1.25;

// B^2 - 4AC of the rows of a (2, 2) power array.
void discriminant(const double *F, double *D) {
    const double *A = F, *B = F + 3, *C = F + 6;
    for (int i = 0; i <= 4; ++i) {
        double v = 0.0;
        // The bounds keep j and i - j both within 0..2; for i = 3, j runs over 1 and 2.
        for (int j = std::max(0, i - 2); j <= std::min(i, 2); ++j)
            v += B[j] * B[i - j] - 4.0 * A[j] * C[i - j];
        D[i] = v;
    }
}

// Poles t = sign (re + 2 i) + shift kept when |t| < 1.25 + tol.
void collect_poles(const double *re, const double *im, bs_long count, double shift, double sign,
                   double tol, bs_long *n, double *pr, double *pi) {
    for (int i = -1; i <= 1; ++i)
        for (bs_long p = 0; p < count; ++p) {
            // Poles repeat with period 2: for re = 0.9, shift 0 and sign 1 the candidates are
            // -1.1, 0.9 and 2.9, and the first two are kept.
            const double t = shift + sign * (re[p] + 2.0 * i);
            if (std::fabs(t) < kPoleWindow + tol && *n < kMaxPoles) {
                pr[*n] = t;
                pi[*n] = im[p];
                ++*n;
            }
        }
}

} // namespace

extern "C" void BSloopgenu1(const double *F, double umin, double umax, double vmin, double vmax,
                            double tol, bs_long *degree, double **block, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!F || !degree || !block) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSloopgenu1");
    }
    constexpr bs_long n = bs::kBranchSamples, nc = bs::kBranchFitDegree + 1;
    double Ft[9], Du[5], Dv[5];
    // Transposing swaps the roles of u and v, so the same routine gives Du in u from F and Dv in v
    // from Ft.
    bs::transpose_uv(2, 2, F, Ft);
    discriminant(F, Du);
    discriminant(Ft, Dv);
    double ua, ub, va, vb;
    BSadjvertg(2, F, Du, umin, tol, &ua, rc);
    if (*rc == RC_OK) BSadjvertg(2, F, Du, umax, tol, &ub, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    double h[4], mu = 0.0, scale = 0.0;
    BShomogmagl(ua, ub, Du, h, &mu, &scale, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    bs::ScratchArray<double> work(6 * n + 2 * nc + 2 * (kMaxPoles + 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    double *x = work.data(), *y = x + n, *U = y + n, *V = U + n, *w = V + n;
    // Each denominator row has kMaxPoles + 1 places, since p poles give p + 1 coefficients.
    double *nu_c = w + n, *nv_c = nu_c + nc, *du_c = nv_c + nc, *dv_c = du_c + kMaxPoles + 1;
    BSukell24(-1.0, 1.0, mu, n, x, w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    // This inverts x = (h0 u + h1) / (h2 u + h3), the map applied forwards to ustar further down.
    for (bs_long k = 0; k < n; ++k) U[k] = (x[k] * h[3] - h[1]) / (h[0] - h[2] * x[k]);

    // Phase of v: the parameter of the vertex of Dv nearest to vmax.
    double re[4], im[4];
    // nr goes in as the degree and is then read as the number of roots found.
    bs_short nr = 4;
    BSrpoly(rc, Dv, &nr, re, im);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    bs_long nreal = 0;
    double vstar = 0.0;
    for (bs_short i = 0; i < nr; ++i)
        if (im[i] == 0.0) {
            // The nreal test accepts the first real root whatever its distance, because the
            // initial vstar is only a placeholder.
            if (nreal == 0 || std::fabs(re[i] - vmax) < std::fabs(vstar - vmax)) vstar = re[i];
            ++nreal;
        }
    if (nreal != 2 && nreal != 4) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSloopgenu1");
    }
    double Bp, Cp;
    BShorncan(2, Ft + 3, vstar, &Bp);
    BShorncan(2, Ft + 6, vstar, &Cp);
    // Dv vanishes at vstar, so the quadratic in u has the double root -B / (2C) there.
    const double ustar = -Bp / (2.0 * Cp);
    const double xstar = (h[0] * ustar + h[1]) / (h[2] * ustar + h[3]);
    // Written as a negation so that a NaN, as from a zero Cp, is rejected too, before asin sees
    // it.
    if (!(xstar >= -1.0 && xstar <= 1.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSloopgenu1");
    }
    double P = 0.0, I = 0.0;
    BSpi1km(1.0 - mu, &P, rc);
    if (*rc == RC_OK) BSintgphikm(std::asin(xstar), 0.5 * bs::kPi, mu, &I, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    // tau is the phase as a fraction of P; a vertex at xstar = 1 leaves an empty integration range
    // and gives tau = 0.
    const double tau = I / P;

    BSadjvertg(2, Ft, Dv, vmin, tol, &va, rc);
    if (*rc == RC_OK) BSadjvertg(2, Ft, Dv, vmax, tol, &vb, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    double g[4], mv = 0.0;
    BShomogmagl(va, vb, Dv, g, &mv, &scale, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    // The limits run downwards, so the v parameter is tau - t while u uses t; V[k] and U[k] must
    // belong to the same t to describe one point of the curve.
    BSukell24(tau + 1.0, tau - 1.0, mv, n, y, w, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    for (bs_long k = 0; k < n; ++k) V[k] = (y[k] * g[3] - g[1]) / (g[0] - g[2] * y[k]);

    // Poles of both coordinates (each with the parameter of its own form).
    double pur[kMaxPoles], pui[kMaxPoles], pvr[kMaxPoles], pvi[kMaxPoles];
    bs_long pu = 0, pv = 0, cnt = 0;
    BSpolell2o4(h, mu, &cnt, re, im, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    // re, im and cnt are reused for v, so the u poles must be collected before the next
    // BSpolell2o4 call.
    collect_poles(re, im, cnt, 0.0, 1.0, tol, &pu, pur, pui);
    BSpolell2o4(g, mv, &cnt, re, im, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    // Shift tau with sign -1 matches the reversed v parameter: for tau = 0.25, a pole at 0.5 lands
    // at t = -0.25.
    collect_poles(re, im, cnt, tau, -1.0, tol, &pv, pvr, pvi);

    BSnumdenell(n, nc - 1, pu, pur, pui, 1, U, nu_c, du_c, rc);
    if (*rc == RC_OK) BSnumdenell(n, nc - 1, pv, pvr, pvi, 1, V, nv_c, dv_c, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloopgenu1");
    bs_long tu = -1, tv = -1;
    BStrunclgd(nc - 1, nu_c, tol, &tu);
    BStrunclgd(nc - 1, nv_c, tol, &tv);
    // All four rows share one degree, so it must also cover the pole counts: tu = 9, tv = 11, pu =
    // 4 and pv = 6 give 11, and thus 48 doubles with rows starting at 0, 12, 24 and 36.
    const bs_long deg = std::max(std::max<bs_long>(std::max(tu, tv), 0), std::max(pu, pv));
    double *out = static_cast<double *>(BSdbgalloc(4 * (deg + 1) * sizeof(double)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSloopgenu1");
    }
    std::fill(out, out + 4 * (deg + 1), 0.0);
    // Both numerators are copied up to the common degree, so the shorter one keeps fitted
    // coefficients past its own cut. This needs kBranchFitDegree to be at least kMaxPoles.
    std::memcpy(out, nu_c, (deg + 1) * sizeof(double));
    std::memcpy(out + (deg + 1), nv_c, (deg + 1) * sizeof(double));
    // The denominators have only pu + 1 and pv + 1 coefficients; the zero fill above supplies the
    // rest of their rows.
    std::memcpy(out + 2 * (deg + 1), du_c, (pu + 1) * sizeof(double));
    std::memcpy(out + 3 * (deg + 1), dv_c, (pv + 1) * sizeof(double));
    *degree = deg;
    *block = out;
}
