// Loop of a curve quadratic in v between two vertices umin < umax: u is
// the elliptic-integral parametrisation of sqrt(D) on [umin, umax] (node
// values of BSbclellipc, mirrored), v runs along one root of the quadratic
// in v and back along the other.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BSloophyper(bs_long a, const double *F, const double *D, double umin, double umax,
                            double tol, bs_long *degree, bs_long *rational_code, double **block,
                            bs_long *rc) {
    if (!rc) return;
    if (a < 2 || !F || !D || !degree || !rational_code || !block || !std::isfinite(umin) ||
        !std::isfinite(umax) || !(umin < umax)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSloophyper");
    }
    constexpr bs_long n = bs::kBranchSamples, nc = bs::kBranchFitDegree + 1;
    const bs_long dq = 2 * a - 2;
    bs::ScratchArray<double> work(2 * nc + 3 * n + dq + 1, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloophyper");
    double *cu = work.data(), *cv = cu + nc, *t = cv + nc, *us = t + n, *vs = us + n;
    double *D2 = vs + n;
    BSdivpolab(2 * a, D, umin, umax, D2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloophyper");
    double P = 0.0;
    BSintgphiel(-0.5 * bs::kPi, 0.5 * bs::kPi, dq, D2, n, &P, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloophyper");
    BSbclellipc(dq, D2, n, P, t, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloophyper");
    const double m = 0.5 * (umin + umax), h = 0.5 * (umax - umin);
    double scale = 0.0;
    for (bs_long i = 0; i <= dq; ++i) scale += std::fabs(D2[i]);
    for (bs_long k = 0; k < n; ++k) {
        us[k] = m + t[k] * h;
        double d2, Bu, Cu;
        BShorncan(dq, D2, t[k], &d2);
        double value = d2 * (1.0 - t[k] * t[k]);
        if (value < 0.0) {
            // Rounding at the vertices is clamped; a truly negative radicand
            // means the window does not bound a loop.
            if (value < -tol * scale) {
                *rc = RC_FAILED;
                return bs::trace(rc, "BSloophyper");
            }
            value = 0.0;
        }
        BShorncan(a, F + a + 1, us[k], &Bu);
        BShorncan(a, F + 2 * (a + 1), us[k], &Cu);
        const double r = std::sqrt(value); // D(m + h t) = D2(t) (1 - t^2)
        vs[k] = (-Bu + (k < n / 2 ? -r : r)) / (2.0 * Cu);
        if (!std::isfinite(vs[k])) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSloophyper");
        }
    }
    bs_long nu = -1, nv = -1;
    bs::fit_samples(us, tol, cu, &nu, rc);
    if (*rc == RC_OK) bs::fit_samples(vs, tol, cv, &nv, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSloophyper");
    nu = std::max<bs_long>(nu, 0);
    nv = std::max<bs_long>(nv, 0);
    const bs_long deg = std::max(nu, nv);
    double *out = static_cast<double *>(BSdbgalloc(3 * (deg + 1) * sizeof(double)));
    if (!out) {
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSloophyper");
    }
    std::fill(out, out + 3 * (deg + 1), 0.0);
    std::memcpy(out, cu, (nu + 1) * sizeof(double));
    std::memcpy(out + deg + 1, cv, (nv + 1) * sizeof(double));
    *degree = deg;
    *rational_code = 0;
    *block = out;
}
