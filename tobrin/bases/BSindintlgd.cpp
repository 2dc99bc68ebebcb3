// Indefinite integral of a Legendre series from the integral of P_k,
// (P_(k+1) - P_(k-1)) / (2k + 1), shifted to vanish at x = 0.
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSindintlgd(bs_long n, const double *c, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (n < 0 || !c || !out) return;
    for (bs_long i = n + 1; i >= 1; --i) {
        double v = c[i - 1] / (2.0 * i - 1.0);
        if (i + 1 <= n) v -= c[i + 1] / (2.0 * i + 3.0);
        out[i] = v;
    }
    out[0] = 0.0;
    double at0;
    BSzerlgd1(n + 1, out, &at0);
    out[0] = -at0;
}
