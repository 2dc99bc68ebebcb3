// Parameter of the pole of the parametrisation without real roots: x is
// infinite where tau = h0 / h2, that is at the normalised elliptic integral
// t0 = 2 F(atan(h0/h2) | 1 - m) / 2K(1 - m); its copy one period (2) away
// is taken on the side of [ta, tb].
#include <cmath>

#include "tobrin/bases/elliptic.h"
#include "outside/varsell/vs_guard.hpp"

extern "C" void BSpolell0(double ta, double tb, const double h[4], double m, bs_long *count,
                          double t[2], double im[2], bs_long *rc) {
    *rc = RC_OK;
    if (!h || !count || !t || !im || !std::isfinite(ta) || !std::isfinite(tb) ||
        !std::isfinite(m) || (h[0] == 0.0 && h[2] == 0.0) || !std::isfinite(h[0]) ||
        !std::isfinite(h[2])) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpolell0");
    }
    double f = 0.0, period = 0.0;
    BSintgphikm(0.0, std::atan(h[0] / h[2]), 1.0 - m, &f, rc);
    if (*rc == RC_OK) BSpi1km(m, &period, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpolell0");
    const double t0 = 2.0 * f / period;
    *count = 2;
    t[0] = t0;
    t[1] = std::fabs(t0 + 2.0 - tb) <= std::fabs(t0 - 2.0 - ta) ? t0 + 2.0 : t0 - 2.0;
    im[0] = im[1] = 0.0;
}
