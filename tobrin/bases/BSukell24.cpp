// Tabulation with real roots: at the Gauss-Legendre nodes t of [ta, tb]
// (wrapped into [-1, 1]) u = sn(v | m) and w = cn(v | m) dn(v | m), negated
// for t < 0, v = 2 K(m) (|t| - 1/2), by the descending AGM recursion;
// dn = sqrt(cn^2 + (1 - m) sn^2), which stays exact at the zeros of cn.
#include <cmath>

#include "outside/varsell/vs_gauss.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSukell24(double ta, double tb, double m, bs_long n, double *u, double *w,
                          bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || !u || !w || !std::isfinite(ta) || !std::isfinite(tb) || !std::isfinite(m)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSukell24");
    }
    bs::AgmSequence s;
    if (!bs::agm_settle(std::sqrt(1.0 - m), s)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSukell24");
    }
    const double q0 = std::ldexp(bs::kEllPi, s.steps), mc = 1.0 - m;
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSukell24");
    for (bs_long i = 0; i < n; ++i) {
        double t = (tb - ta) / 2.0 * x[i] + (tb + ta) / 2.0;
        if (t < -1.0)
            t += 2.0;
        else if (t > 1.0)
            t -= 2.0;
        const double psi = bs::agm_amplitude(s, (std::fabs(t) - 0.5) * q0, nullptr);
        const double sn = std::sin(psi), cn = std::cos(psi);
        const double cd = cn * std::sqrt(cn * cn + mc * sn * sn);
        u[i] = sn;
        w[i] = t < 0.0 ? -cd : cd;
    }
}
