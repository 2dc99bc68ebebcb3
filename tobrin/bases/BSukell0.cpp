// Tabulation without real roots: at the Gauss-Legendre nodes t of [ta, tb]
// (wrapped into [-1, 1]) the amplitude psi = am(t K(1 - m) | 1 - m) by the
// descending AGM recursion; u = tan psi, w = sqrt(1 + m tan^2 psi) / cos psi.
#include <cmath>

#include "outside/varsell/vs_gauss.h"
#include "tobrin/bases/elliptic.h"
#include "tobrin/bases/elliptic_kernels.hpp"

extern "C" void BSukell0(double ta, double tb, double m, bs_long n, double *u, double *w,
                         bs_long *rc) {
    *rc = RC_OK;
    constexpr double kSettled = 3e-16;
    if (n < 1 || !u || !w || !std::isfinite(ta) || !std::isfinite(tb) || !std::isfinite(m)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSukell0");
    }
    // m = 0 has K(1 - m) infinite: its sequence (1, 0) only seems to settle
    // when a has halved below the threshold.
    if (!(m > 0.0)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSukell0");
    }
    bs::AgmSequence s;
    s.a[0] = 1.0;
    s.b[0] = std::sqrt(m);
    s.c[0] = 0.0;
    int N = 0;
    while (!(std::fabs(s.a[N] - s.b[N]) < kSettled)) {
        if (N == bs::kAgmSize - 1) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSukell0");
        }
        s.a[N + 1] = (s.a[N] + s.b[N]) / 2.0;
        s.b[N + 1] = std::sqrt(s.a[N] * s.b[N]);
        s.c[N + 1] = (s.a[N] - s.b[N]) / 2.0;
        ++N;
    }
    s.steps = N;
    const double q0 = std::ldexp(bs::kEllHalfPi, N);
    const double *x = nullptr;
    BSextrtlgd(n, &x, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSukell0");
    for (bs_long i = 0; i < n; ++i) {
        double t = (tb - ta) / 2.0 * x[i] + (tb + ta) / 2.0;
        if (t < -1.0) t += 2.0;
        if (t > 1.0) t -= 2.0;
        const double psi = bs::agm_amplitude(s, t * q0, nullptr);
        const double tn = std::tan(psi);
        u[i] = tn;
        w[i] = std::sqrt(1.0 + m * tn * tn) / std::cos(psi);
    }
}
